#include "PreviewSupport/Auth/AuthPreviewNetworkStub.h"

AuthPreviewNetworkStub::AuthPreviewNetworkStub(bool connected, QObject* parent)
    : NetworkReachabilityObserving(parent), m_connected(connected)
{}

void AuthPreviewNetworkStub::setConnected(bool connected)
{
    m_connected = connected;
    emit isConnectedChanged(connected);
}

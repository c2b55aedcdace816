#include "PreviewSupport/Auth/AuthPreviewNetworkStub.h"

#include "Core/Base/AssignAndEmit.h"

AuthPreviewNetworkStub::AuthPreviewNetworkStub(bool connected, QObject* parent)
    : NetworkReachabilityObserving(parent), m_connected(connected)
{}

void AuthPreviewNetworkStub::setConnected(bool connected)
{
    assignAndEmit(this, m_connected, connected, &AuthPreviewNetworkStub::isConnectedChanged);
}

#pragma once

#include "Services/Network/NetworkReachabilityObserving.h"

// A network for previews that is connected or not as it is told.
class AuthPreviewNetworkStub : public NetworkReachabilityObserving
{
    Q_OBJECT

public:
    explicit AuthPreviewNetworkStub(bool connected = true, QObject* parent = nullptr);

    bool isConnected() const override { return m_connected; }
    void setConnected(bool connected);

private:
    bool m_connected;
};

#pragma once

#include "Services/Network/NetworkReachabilityObserving.h"

// A network whose state the test sets; every assignment is announced.
class FakeNetworkReachability : public NetworkReachabilityObserving
{
    Q_OBJECT

public:
    explicit FakeNetworkReachability(bool connected = true) : m_connected(connected) {}

    bool isConnected() const override { return m_connected; }
    void setConnected(bool connected)
    {
        m_connected = connected;
        emit isConnectedChanged(connected);
    }

private:
    bool m_connected;
};

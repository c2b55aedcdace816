#pragma once

#include "Services/Network/NetworkPathSource.h"
#include "Services/Network/NetworkReachabilityObserving.h"

#include <memory>

// Publishes whether the machine has a usable network path. Counts itself connected until a report
// says otherwise; every report is published, equal values included. Monitoring starts with the
// object and ends with it. In preview-host mode nothing is watched and the network stays usable.
class NetworkMonitor : public NetworkReachabilityObserving
{
    Q_OBJECT

public:
    explicit NetworkMonitor(bool previewHostMode = false, QObject* parent = nullptr);
    // Watches the given source; none watches nothing.
    explicit NetworkMonitor(std::unique_ptr<NetworkPathSource> source, QObject* parent = nullptr);
    ~NetworkMonitor() override;

    bool isConnected() const override { return m_isConnected; }
    bool isMonitoring() const { return m_source != nullptr; }

private:
    void setConnected(bool connected);

    bool m_isConnected = true;
    std::unique_ptr<NetworkPathSource> m_source;
};

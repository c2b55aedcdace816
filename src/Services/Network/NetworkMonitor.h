#pragma once

#include "Services/Network/NetworkPathSource.h"
#include "Services/Network/NetworkReachabilityObserving.h"
#include "Services/Network/RestClient.h"

#include <QCoroTask>
#include <QTimer>

#include <memory>
#include <optional>

// Publishes whether the machine has a usable network path. Counts itself connected until a report
// says otherwise; every report is published, equal values included. Monitoring starts with the
// object and ends with it. In preview-host mode nothing is watched and the network stays usable.
//
// The system's reports are not the last word: some back ends (the glib one without
// NetworkManager) never see a network that comes up after the start. While the path counts as
// unusable, the server's health endpoint is asked at once and then every recheckMs; any answer of
// the server means the network is back. A server on this machine never
// counts as offline: it needs no network.
class NetworkMonitor : public NetworkReachabilityObserving
{
    Q_OBJECT

public:
    static constexpr int kRecheckMs = 10000;
    static constexpr int kRecheckTimeoutMs = 8000;

    // The server a path counted unusable is checked again against.
    struct Recheck
    {
        RestClient server;
        bool serverOnThisMachine = false;
        int intervalMs = kRecheckMs;
    };
    // The server under the client's base, on this machine when its host is.
    static Recheck against(RestClient server);

    explicit NetworkMonitor(bool previewHostMode = false, QObject* parent = nullptr);
    // Watches the given source; none watches nothing.
    explicit NetworkMonitor(std::unique_ptr<NetworkPathSource> source, std::optional<Recheck> recheck = {},
                            QObject* parent = nullptr);
    ~NetworkMonitor() override;

    bool isConnected() const override { return m_isConnected; }
    bool isMonitoring() const { return m_source != nullptr; }

private:
    void pathUpdated(bool satisfied);
    void recheck();
    QCoro::Task<> askTheServer();
    void setConnected(bool connected);

    bool m_isConnected = true;
    std::unique_ptr<NetworkPathSource> m_source;
    std::optional<RestClient> m_server;
    bool m_serverIsLocal = false;
    bool m_asking = false;
    QTimer m_recheck;
};

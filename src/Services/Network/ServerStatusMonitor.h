#pragma once

#include "Services/Network/NetworkPathSource.h"
#include "Services/Network/RestClient.h"
#include "Services/Network/WakeSource.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

// Whether the application can reach its server, for the main window's connectivity banner. Asks
// the health endpoint under the REST client's base (no token, no cache, 8 s) once at start, then every 60 s
// while the server answers and every 15 s while it does not, and at once after a network change, a wake from
// sleep or the banner's button. One failed check changes nothing visible; the second in a row makes the
// server count as down. A check that cannot leave the machine because it has no usable network
// makes it count as offline at once. Main thread only; never stops once started.
class ServerStatusMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)

public:
    enum class Status
    {
        ok,
        noInternet,
        serverDown
    };
    Q_ENUM(Status)

    static constexpr auto kHealthPath = "/api/health";
    static constexpr int kHealthTimeoutMs = 8000;
    static constexpr int kHealthyPollMs = 60000;
    static constexpr int kUnhealthyPollMs = 15000;

    // The application's monitor: the health endpoint under the API base, watching the system's
    // network path and logind's wake signal.
    static std::unique_ptr<ServerStatusMonitor> watchingTheSystem(RestClient rest);

    ServerStatusMonitor(RestClient rest, std::unique_ptr<NetworkPathSource> path,
                        std::unique_ptr<WakeSource> wake, int timeoutMs = kHealthTimeoutMs,
                        QObject* parent = nullptr);
    ~ServerStatusMonitor() override;

    Status status() const { return m_status; }
    bool isChecking() const { return m_isChecking; }

    // Idempotent: the first call starts the network and wake watches and the polling.
    void start();
    // One health check; returns at once when a check is already running (the trigger is dropped).
    QCoro::Task<> checkNow();

signals:
    void statusChanged(ServerStatusMonitor::Status status);
    void isCheckingChanged(bool isChecking);

private:
    QCoro::Task<> poll();
    void setStatus(Status status);
    void setChecking(bool checking);
    void succeed();
    void fail(const QString& reason);

    RestClient m_rest;
    std::unique_ptr<NetworkPathSource> m_path;
    std::unique_ptr<WakeSource> m_wake;
    int m_timeoutMs;
    Status m_status = Status::ok;
    bool m_isChecking = false;
    int m_failures = 0;
    bool m_started = false;
};

/*
 * Publishes one connected flag from two inputs: the path source's reports and, while those say the
 * path is unusable, the server's own answers. A report enters through pathUpdated(), which sets
 * the flag and starts or stops the timer; the timer leads through recheck() to askTheServer(),
 * whose answer can set the flag again. m_asking keeps that to one open request at a time.
 */
#include "Services/Network/NetworkMonitor.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LogCategory.h"
#include "Core/BearerEndpoint.h"
#include "Services/Network/QtNetworkPathSource.h"
#include "Services/Network/ServerStatusMonitor.h"

#include <QPointer>

KESTRO_LOGGING_CATEGORY(lcNetworkMonitor, "NetworkMonitor")

namespace {

std::unique_ptr<NetworkPathSource> systemSource(bool previewHostMode)
{
    return previewHostMode ? nullptr : std::make_unique<QtNetworkPathSource>();
}

} // namespace

NetworkMonitor::Recheck NetworkMonitor::against(RestClient server)
{
    const bool onThisMachine = BearerEndpoint::isOnThisMachine(QUrl(server.baseURL()));
    return Recheck{std::move(server), onThisMachine};
}

NetworkMonitor::NetworkMonitor(bool previewHostMode, QObject* parent)
    : NetworkMonitor(systemSource(previewHostMode), std::nullopt, parent)
{}

NetworkMonitor::NetworkMonitor(std::unique_ptr<NetworkPathSource> source, std::optional<Recheck> recheck,
                               QObject* parent)
    : NetworkReachabilityObserving(parent), m_source(std::move(source))
{
    // Nothing is connected or started yet, so the flag keeps its initial true.
    if (!m_source) {
        return;
    }
    if (recheck) {
        m_server = recheck->server;
        m_serverIsLocal = recheck->serverOnThisMachine;
        m_recheck.setInterval(recheck->intervalMs);
    }
    if (m_serverIsLocal) {
        qCInfo(lcNetworkMonitor) << "the server is on this machine: it never counts as offline";
    }
    connect(&m_recheck, &QTimer::timeout, this, &NetworkMonitor::recheck);
    // Queued, so a report handed over after this object is gone reaches nobody.
    connect(m_source.get(), &NetworkPathSource::pathUpdated, this, &NetworkMonitor::pathUpdated,
            Qt::QueuedConnection);
    m_source->start();
}

NetworkMonitor::~NetworkMonitor() = default;

void NetworkMonitor::pathUpdated(bool satisfied)
{
    const bool connected = satisfied || m_serverIsLocal;
    // Must come before recheck(), which returns at once while m_isConnected is still true.
    setConnected(connected);
    if (connected || !m_server) {
        m_recheck.stop();
        return;
    }
    // start() on a running timer begins its interval anew, so the next tick comes a full interval
    // after this report.
    m_recheck.start();
    recheck();
}

void NetworkMonitor::recheck()
{
    if (m_isConnected || !m_server || m_asking) {
        return;
    }
    askTheServer();
}

QCoro::Task<> NetworkMonitor::askTheServer()
{
    // The monitor may be destroyed during the wait; no member may be touched before this pointer
    // is checked.
    QPointer self(this);
    m_asking = true;
    RestClient::Request call{.address =
                                 m_server->collectionAddress(QLatin1String(ServerStatusMonitor::kHealthPath)),
                             .timeoutMs = kRecheckTimeoutMs};
    const auto answer = co_await m_server->send(std::move(call));
    if (!self) {
        co_return;
    }
    m_asking = false;
    // Any status is an answer: only a request that reached no server leaves the network down.
    if (m_isConnected || (!answer && answer.error().kind == RestError::Kind::networkError)) {
        // Taken when a path report has already restored the flag, which would otherwise be
        // signalled twice, or on a failure such as a refused connection; a 503 goes on below.
        co_return;
    }
    qCInfo(lcNetworkMonitor) << "the server answers: the network is back";
    m_recheck.stop();
    setConnected(true);
}

void NetworkMonitor::setConnected(bool connected)
{
    assignAndEmit(this, m_isConnected, connected, &NetworkMonitor::isConnectedChanged);
}

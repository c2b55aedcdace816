/*
 * Polls the health endpoint and turns the answers into a status. poll() alternates checkNow() with
 * a pause chosen by the current status, while network and wake signals call checkNow() in between.
 * m_isChecking keeps these triggers from overlapping, and m_failures counts failures in a row. The
 * coroutines hold a QPointer because the monitor may be destroyed while they are suspended.
 */
#include "Services/Network/ServerStatusMonitor.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Services/Network/LogindWakeSource.h"
#include "Services/Network/QtNetworkPathSource.h"

#include <QPointer>

#include <chrono>

KESTRO_LOGGING_CATEGORY(lcServerStatus, "ServerStatus")

namespace {

// From ok, a first failure leaves the status and the 60 s pause as they are; a second in a row
// sets serverDown and shortens the pause to 15 s.
constexpr int kFailuresUntilDown = 2;

// Errors that say the machine itself has no network, whatever the path monitor last said.
bool isOffline(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::TemporaryNetworkFailureError ||
           error == QNetworkReply::NetworkSessionFailedError;
}

} // namespace

ServerStatusMonitor::ServerStatusMonitor(RestClient rest, std::unique_ptr<NetworkPathSource> path,
                                         std::unique_ptr<WakeSource> wake, int timeoutMs, QObject* parent)
    : QObject(parent), m_rest(std::move(rest)), m_path(std::move(path)), m_wake(std::move(wake)),
      m_timeoutMs(timeoutMs)
{}

ServerStatusMonitor::~ServerStatusMonitor() = default;

std::unique_ptr<ServerStatusMonitor> ServerStatusMonitor::watchingTheSystem(RestClient rest)
{
    return std::make_unique<ServerStatusMonitor>(std::move(rest), std::make_unique<QtNetworkPathSource>(),
                                                 std::make_unique<LogindWakeSource>());
}

void ServerStatusMonitor::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    connect(
        m_path.get(), &NetworkPathSource::pathUpdated, this, [this] { checkNow(); }, Qt::QueuedConnection);
    connect(
        m_wake.get(), &WakeSource::woke, this, [this] { checkNow(); }, Qt::QueuedConnection);
    // The signals are connected before the sources start, so an update emitted during start() is
    // not lost.
    m_path->start();
    m_wake->start();
    poll();
}

QCoro::Task<> ServerStatusMonitor::poll()
{
    QPointer self(this);
    while (self) {
        co_await checkNow();
        if (!self) {
            co_return;
        }
        // noInternet also gets the short pause, which runs from the end of the check.
        const int pause = m_status == Status::ok ? kHealthyPollMs : kUnhealthyPollMs;
        co_await pauseFor(std::chrono::milliseconds(pause));
    }
}

QCoro::Task<> ServerStatusMonitor::checkNow()
{
    if (m_isChecking) {
        co_return;
    }
    QPointer self(this);
    // Set before the first suspension, so a trigger arriving while the request is pending sees it.
    setChecking(true);
    RestClient::Request call{.address = m_rest.collectionAddress(QLatin1String(kHealthPath)),
                             .timeoutMs = m_timeoutMs};
    const auto answer = co_await m_rest.send(std::move(call));
    if (!self) {
        co_return;
    }
    if (answer) {
        succeed();
    } else if (answer.error().kind == RestError::Kind::httpError) {
        // An HTTP error counts as a failure even though the server was reached.
        fail(QStringLiteral("HTTP %1").arg(answer.error().status));
    } else if (answer.error().kind != RestError::Kind::networkError) {
        fail(answer.error().text());
    } else if (isOffline(answer.error().networkError) || !m_path->isSatisfied()) {
        // Being offline says nothing about the server, so the count restarts: failure, offline,
        // failure leaves it at 1, and the status stays noInternet until another failure.
        m_failures = 0;
        setStatus(Status::noInternet);
    } else {
        fail(answer.error().detail);
    }
    // Cleared last, so listeners told that the check is over already see its result.
    setChecking(false);
}

void ServerStatusMonitor::succeed()
{
    m_failures = 0;
    if (m_status != Status::ok) {
        qCInfo(lcServerStatus) << "server reachable again";
    }
    setStatus(Status::ok);
}

void ServerStatusMonitor::fail(const QString& reason)
{
    ++m_failures;
    // While the server is already down, further failures are counted but not logged again.
    if (m_failures < kFailuresUntilDown || m_status == Status::serverDown) {
        return;
    }
    qCCritical(lcServerStatus).noquote() << "server unreachable:" << reason;
    setStatus(Status::serverDown);
}

void ServerStatusMonitor::setStatus(Status status)
{
    assignAndEmit(this, m_status, status, &ServerStatusMonitor::statusChanged);
}

void ServerStatusMonitor::setChecking(bool checking)
{
    assignAndEmit(this, m_isChecking, checking, &ServerStatusMonitor::isCheckingChanged);
}

#include "Services/Network/ServerStatusMonitor.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Services/Network/LogindWakeSource.h"
#include "Services/Network/NetworkReplyPointer.h"
#include "Services/Network/QtNetworkPathSource.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoroNetworkReply>

#include <chrono>

KESTRO_LOGGING_CATEGORY(lcServerStatus, "ServerStatus")

namespace {

constexpr int kFailuresUntilDown = 2;

// Errors that say the machine itself has no network, whatever the path monitor last said.
bool isOffline(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::TemporaryNetworkFailureError ||
           error == QNetworkReply::NetworkSessionFailedError;
}

} // namespace

ServerStatusMonitor::ServerStatusMonitor(QNetworkAccessManager& network, QUrl healthURL,
                                         std::unique_ptr<NetworkPathSource> path,
                                         std::unique_ptr<WakeSource> wake, int timeoutMs, QObject* parent)
    : QObject(parent), m_network(network), m_healthURL(std::move(healthURL)), m_path(std::move(path)),
      m_wake(std::move(wake)), m_timeoutMs(timeoutMs)
{}

ServerStatusMonitor::~ServerStatusMonitor() = default;

std::unique_ptr<ServerStatusMonitor> ServerStatusMonitor::watchingTheSystem(QNetworkAccessManager& network,
                                                                            const QString& apiBaseURL)
{
    return std::make_unique<ServerStatusMonitor>(network, QUrl(apiBaseURL + QLatin1String(kHealthPath)),
                                                 std::make_unique<QtNetworkPathSource>(),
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
    setChecking(true);
    QNetworkRequest request(m_healthURL);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(m_timeoutMs);
    NetworkReplyPointer reply(m_network.get(request));
    co_await reply.get();
    if (!self) {
        co_return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (status.isValid() && status.toInt() >= 200 && status.toInt() <= 299) {
        succeed();
    } else if (status.isValid()) {
        fail(QStringLiteral("HTTP %1").arg(status.toInt()));
    } else if (error == QNetworkReply::NoError) {
        fail(QStringLiteral("HTTP -1"));
    } else if (isOffline(error) || !m_path->isSatisfied()) {
        m_failures = 0;
        setStatus(Status::noInternet);
    } else {
        fail(reply->errorString());
    }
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

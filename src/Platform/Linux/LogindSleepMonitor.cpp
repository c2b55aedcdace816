/*
 * Announces suspend and wake from logind's PrepareForSleep signal, holding a delay inhibitor in
 * between so that listeners get time before the suspend. follow() subscribes and asks for the
 * first inhibitor; each sleep gives it up after willSleep(), and each wake asks for another.
 */
#include "Platform/Linux/LogindSleepMonitor.h"

#include "Core/Base/LogCategory.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

KESTRO_LOGGING_CATEGORY(lcSleep, "Sleep")

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSleepMonitor::LogindSleepMonitor(QObject* parent) : SystemSleepMonitor(parent) {}

LogindSleepMonitor::LogindSleepMonitor(QDBusConnection connection, QObject* parent)
    : SystemSleepMonitor(parent), m_connection(std::move(connection))
{}

void LogindSleepMonitor::follow()
{
    if (m_following) {
        return;
    }
    // Set before the checks, so a failed attempt is not repeated by a later call.
    m_following = true;
    if (!m_connection) {
        m_connection = QDBusConnection::systemBus();
    }
    if (!m_connection->isConnected()) {
        qCInfo(lcSleep) << "No system bus: suspend is not followed";
        return;
    }
    const bool connected = m_connection->connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"),
                                                 this, SLOT(prepareForSleep(bool)));
    if (!connected) {
        qCInfo(lcSleep) << "logind's PrepareForSleep cannot be followed:"
                        << m_connection->lastError().message();
        return;
    }
    takeInhibitor();
}

void LogindSleepMonitor::prepareForSleep(bool sleeping)
{
    if (!sleeping) {
        // The previous inhibitor was given up for the suspend that just ended.
        takeInhibitor();
        emit didWake();
        return;
    }
    // Directly connected slots finish before the inhibitor goes; queued ones get no such
    // guarantee.
    emit willSleep();
    // Closing the descriptor lets logind go on with the suspend.
    m_inhibitor = QDBusUnixFileDescriptor();
}

void LogindSleepMonitor::takeInhibitor()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    // The arguments are what, who, why and mode; "delay" postpones the suspend for a limited time,
    // where "block" would prevent it.
    call << QStringLiteral("sleep") << QStringLiteral("Kestro")
         << QStringLiteral("Pausing a meeting recording") << QStringLiteral("delay");
    // Asynchronous, so the caller does not wait; as a child, the watcher goes with the monitor and
    // its callback cannot outlive it.
    auto* watcher = new QDBusPendingCallWatcher(m_connection->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        if (reply.isError()) {
            qCInfo(lcSleep) << "No delay inhibitor:" << reply.error().message();
            return;
        }
        // Keeping the descriptor open is what keeps the inhibitor in force.
        m_inhibitor = reply.value();
    });
}

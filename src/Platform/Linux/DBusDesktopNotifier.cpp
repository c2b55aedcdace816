/*
 * Sends desktop notifications as asynchronous bus calls and keeps at most one call in flight per
 * non-empty identifier. Both public overloads end in the same send step, which either makes the
 * call or parks the text while an earlier call is unanswered. The answer handler records the
 * server's id and then sends what was parked, so the next call can replace the popup before it.
 */
#include "Platform/Linux/DBusDesktopNotifier.h"

#include "Core/Base/LogCategory.h"
#include "Platform/AppPaths.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

KESTRO_LOGGING_CATEGORY(lcNotifier, "Notifications")

namespace {

constexpr auto kAppName = "Kestro";
constexpr int kServerDefaultTimeout = -1;

} // namespace

DBusDesktopNotifier::DBusDesktopNotifier(QDBusConnection connection, QObject* parent)
    : DesktopNotifier(parent), m_connection(std::move(connection))
{}

void DBusDesktopNotifier::notify(const QString& title, const QString& body)
{
    send(QString(), title, body);
}

void DBusDesktopNotifier::notify(const QString& identifier, const QString& title, const QString& body)
{
    send(identifier, title, body);
}

void DBusDesktopNotifier::send(const QString& identifier, const QString& title, const QString& body)
{
    if (!m_connection.isConnected()) {
        qCDebug(lcNotifier) << "No session bus; notification not shown";
        return;
    }
    // With A in flight under an identifier, B and then C are parked here and C overwrites B. If A
    // is answered with id 7, C goes out replacing 7. An empty identifier is never entered in the
    // set, so those notifications go out at once.
    if (m_unanswered.contains(identifier)) {
        m_waiting.insert(identifier, Waiting{title, body});
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The desktop entry lets the server show the application's own name and icon.
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QString::fromLatin1(AppPaths::bundleIdentifier)}};
    // Zero asks the server for a new notification instead of a replacement.
    const uint replacesId = identifier.isEmpty() ? 0u : m_shownIds.value(identifier, 0u);
    call << QString::fromLatin1(kAppName) << replacesId << QString() << title << body << QStringList()
         << hints << kServerDefaultTimeout;
    if (!identifier.isEmpty()) {
        m_unanswered.insert(identifier);
    }
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier](QDBusPendingCallWatcher* finished) { answered(identifier, finished); });
}

void DBusDesktopNotifier::answered(const QString& identifier, QDBusPendingCallWatcher* finished)
{
    finished->deleteLater();
    const QDBusPendingReply<uint> reply = *finished;
    if (reply.isError()) {
        qCDebug(lcNotifier) << "Notification not shown:" << reply.error().name();
    } else if (!identifier.isEmpty()) {
        // After an error the id stored earlier stays, and the next notification still names it.
        m_shownIds.insert(identifier, reply.value());
    }
    if (identifier.isEmpty()) {
        return;
    }
    // This must come before the send below, which would otherwise find the identifier unanswered
    // and park the text again.
    m_unanswered.remove(identifier);
    if (const auto waiting = m_waiting.constFind(identifier); waiting != m_waiting.constEnd()) {
        // Copied because erasing the element invalidates what the iterator refers to.
        const Waiting next = *waiting;
        m_waiting.erase(waiting);
        send(identifier, next.title, next.body);
    }
}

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
    if (!m_connection.isConnected()) {
        qCDebug(lcNotifier) << "No session bus; notification not shown";
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The desktop entry lets the server show the application's own name and icon.
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QString::fromLatin1(AppPaths::bundleIdentifier)}};
    call << QString::fromLatin1(kAppName) << 0u << QString() << title << body << QStringList() << hints
         << kServerDefaultTimeout;
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (finished->isError()) {
            qCDebug(lcNotifier) << "Notification not shown:" << finished->error().name();
        }
    });
}

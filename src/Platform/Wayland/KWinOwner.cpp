#include "Platform/Wayland/KWinOwner.h"

#include "Core/Base/LogCategory.h"

#include <QDBusMessage>
#include <QDBusReply>

#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcKWinOwner, "KWinOwner")

namespace {

// The bus daemon answers its own questions at once.
constexpr int kDaemonAnswerMs = 1000;
constexpr const char* kKWinService = "org.kde.KWin";

QDBusMessage daemonCall(const char* method, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QLatin1String(method));
    call << name;
    return call;
}

} // namespace

namespace KWinOwner {

bool isCompositor(const CompositorProcess::Facts& facts, uint uid,
                  const std::optional<CompositorProcess::Facts>& session)
{
    static const QStringList programs{QStringLiteral("kwin_wayland"), QStringLiteral("kwin_x11")};
    return CompositorProcess::runs(facts, uid, programs, session);
}

QString compositorOwner(const QDBusConnection& bus, const QString& sessionSocket)
{
    if (!bus.isConnected()) {
        return {};
    }
    const QDBusReply<QString> owner =
        bus.call(daemonCall("GetNameOwner", QLatin1String(kKWinService)), QDBus::Block, kDaemonAnswerMs);
    if (!owner.isValid() || owner.value().isEmpty()) {
        return {};
    }
    const QDBusReply<QVariantMap> credentials =
        bus.call(daemonCall("GetConnectionCredentials", owner.value()), QDBus::Block, kDaemonAnswerMs);
    if (!credentials.isValid()) {
        qCWarning(lcKWinOwner) << "The bus daemon tells no credentials of KWin's owner" << owner.value()
                               << credentials.error().message();
        return {};
    }
    const QVariantMap& known = credentials.value();
    const qint64 pid = known.value(QStringLiteral("ProcessID")).toLongLong();
    const uint uid = known.value(QStringLiteral("UnixUserID"), uint(-1)).toUInt();
    const std::optional<CompositorProcess::Facts> facts = CompositorProcess::factsOf(pid);
    if (uid != ::getuid() || !facts ||
        !isCompositor(*facts, ::getuid(), CompositorProcess::listenerOf(sessionSocket))) {
        qCWarning(lcKWinOwner) << "KWin's name on the session bus is held by process" << pid << "of user"
                               << uid << (facts ? facts->program.value_or(facts->name) : QString())
                               << "which is not KDE's compositor of this user: KWin is not used";
        return {};
    }
    return owner.value();
}

} // namespace KWinOwner

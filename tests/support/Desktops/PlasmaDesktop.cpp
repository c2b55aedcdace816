/*
 * Brings up a Plasma session one step at a time and returns the first failure as a message, or an
 * empty string on success. start() sets up the bus, folders, settings and environment before it
 * launches anything, since a process takes its environment when it starts. The window manager is
 * launched first and the shell after it, each followed by a wait on what it does on the screen or
 * the bus. kStartCeilingMs limits each wait on its own, not the whole start.
 */
#include "PlasmaDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

const auto kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// The tray takes icons once a host has registered with the watcher.
bool trayHostRegistered()
{
    auto get = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
                                              QStringLiteral("org.freedesktop.DBus.Properties"),
                                              QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    // An error reply, such as the one while nobody owns the watcher's name, counts as "not yet",
    // so a caller that polls this simply goes on.
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

} // namespace

bool PlasmaDesktop::writeSettings()
{
    // Nothing is written in this case, so the wallet keeps its own defaults.
    if (m_wallet == Wallet::AsInstalled) {
        return true;
    }
    QFile wallet(folder(QStringLiteral("kwalletrc")));
    const QByteArray settings("[Wallet]\nEnabled=false\n");
    // A short write counts as a failure. The file is closed, and so flushed, on return, which is
    // before start() launches any program.
    return wallet.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           wallet.write(settings) == settings.size();
}

QString PlasmaDesktop::missingProgram()
{
    for (const char* program : {"kwin_x11", "plasmashell"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
            return QLatin1String(program);
        }
    }
    return {};
}

QString PlasmaDesktop::start()
{
    if (const QString error = startSystemBus(); !error.isEmpty()) {
        return error;
    }
    // KDE's programs keep caches and data beside their settings: all of it stays in the session's
    // folder.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        // The variable's name doubles as the folder's name, which keeps data and cache apart.
        const QString path = folder(QString::fromLatin1(name));
        if (!QDir().mkpath(path)) {
            return QStringLiteral("the desktop's folders could not be made");
        }
        setSessionVariable(name, path.toUtf8());
    }
    if (!writeSettings()) {
        return QStringLiteral("the desktop's settings could not be written");
    }
    setSessionVariable("XDG_CURRENT_DESKTOP", "KDE");
    setSessionVariable("XDG_SESSION_DESKTOP", "KDE");
    setSessionVariable("XDG_SESSION_TYPE", "x11");
    setSessionVariable("KDE_FULL_SESSION", "true");
    setSessionVariable("KDE_SESSION_VERSION", "5");
    // Services started by the bus take their environment from it, so this has to follow the last
    // setSessionVariable().
    if (!updateActivationEnvironment()) {
        return QStringLiteral("the session bus took no activation environment");
    }
    launch(QStringLiteral("kwin_x11"), {QStringLiteral("--replace")});
    if (!QTest::qWaitFor(windowManagerRuns, kStartCeilingMs)) {
        return QStringLiteral("kwin_x11 did not start managing the screen");
    }
    // The compositor of screen 0 owns this selection. Managing windows does not imply compositing,
    // hence a second wait.
    if (!QTest::qWaitFor([] { return selectionOwned("_NET_WM_CM_S0"); }, kStartCeilingMs)) {
        return QStringLiteral("kwin_x11 did not start compositing");
    }
    launch(QStringLiteral("plasmashell"), {});
    if (!QTest::qWaitFor(trayHostRegistered, kStartCeilingMs)) {
        return QStringLiteral("plasmashell's system tray did not start");
    }
    return {};
}

#include "GnomeDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int kSettledMs = 500;
const auto kShell = QStringLiteral("org.gnome.Shell");

QDBusMessage overviewProperty(const QString& method)
{
    return QDBusMessage::createMethodCall(kShell, QStringLiteral("/org/gnome/Shell"),
                                          QStringLiteral("org.freedesktop.DBus.Properties"), method);
}

bool overviewShown()
{
    QDBusMessage get = overviewProperty(QStringLiteral("Get"));
    get << kShell << QStringLiteral("OverviewActive");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    return reply.type() != QDBusMessage::ReplyMessage ||
           reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

void leaveOverview()
{
    QDBusMessage set = overviewProperty(QStringLiteral("Set"));
    set << kShell << QStringLiteral("OverviewActive") << QVariant::fromValue(QDBusVariant(false));
    QDBusConnection::sessionBus().call(set);
}

// Without a display manager the shell has no screen lock, and at its first start in a data folder
// it says so in a banner at the top of the screen, where the companion's island hangs; a pointer
// resting on a banner keeps it there. The shell shows that notice once, remembering it by a file in
// its data folder (where the shell's environment puts the user's data, not where a Qt test's
// would): the session's shell has shown it already.
bool markLockNoticeShown()
{
    const QString dataHome = qEnvironmentVariableIsEmpty("XDG_DATA_HOME")
                                 ? QDir::homePath() + QStringLiteral("/.local/share")
                                 : qEnvironmentVariable("XDG_DATA_HOME");
    const QString folder = dataHome + QStringLiteral("/gnome-shell");
    QFile marker(folder + QStringLiteral("/lock-warning-shown"));
    return QDir().mkpath(folder) && (marker.exists() || marker.open(QIODevice::WriteOnly));
}

} // namespace

QString GnomeDesktop::missingProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("gnome-shell")).isEmpty()
               ? QStringLiteral("gnome-shell")
               : QString();
}

QString GnomeDesktop::start()
{
    if (const QString error = startSystemBus(); !error.isEmpty()) {
        return error;
    }
    setSessionVariable("XDG_CURRENT_DESKTOP", "GNOME");
    setSessionVariable("XDG_SESSION_DESKTOP", "gnome");
    setSessionVariable("XDG_SESSION_TYPE", "x11");
    if (!updateActivationEnvironment()) {
        return QStringLiteral("the session bus took no activation environment");
    }
    if (!markLockNoticeShown()) {
        return QStringLiteral("the shell's data folder could not be written");
    }
    launch(QStringLiteral("gnome-shell"),
           {QStringLiteral("--x11"), QStringLiteral("--replace"), QStringLiteral("--sm-disable")});
    if (!QTest::qWaitFor(windowManagerRuns, kStartCeilingMs)) {
        return QStringLiteral("gnome-shell did not start managing the screen");
    }
    if (!QTest::qWaitFor([] { return selectionOwned("_NET_WM_CM_S0"); }, kStartCeilingMs)) {
        return QStringLiteral("gnome-shell did not start compositing");
    }
    if (!QTest::qWaitFor([] { return busNameOwned(kShell); }, kStartCeilingMs)) {
        return QStringLiteral("gnome-shell did not take its bus name");
    }
    // The shell shows the overview once its start-up is done, and a request to leave it before
    // then is undone: the session waits for it, leaves it, and makes sure it stays left.
    if (!QTest::qWaitFor(overviewShown, kStartCeilingMs)) {
        return QStringLiteral("gnome-shell did not show its overview at start");
    }
    const bool left = QTest::qWaitFor(
        [] {
            leaveOverview();
            if (overviewShown()) {
                return false;
            }
            QTest::qWait(kSettledMs);
            return !overviewShown();
        },
        kStartCeilingMs);
    return left ? QString() : QStringLiteral("gnome-shell did not leave the overview");
}

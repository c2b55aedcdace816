/*
 * Runs a compositor and a private session bus as child processes inside one temporary folder.
 * start() prepares the folder, then starts the bus, whose printed address the compositor needs in
 * its environment, and then the compositor. waitForCompositor() polls until the socket, the X
 * display and the bus name are all there. A restart keeps the bus and its address and goes through
 * the same launch and wait. The client environments are built from the socket and display found
 * this way, so they are meaningful only after a successful start.
 */
#include "HeadlessKWin.h"

#include "../WaylandClientEnvironment.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int kKWinCeilingMs = 30000;

// Asks the process to quit and kills it only if it is still running after the ceiling. A process
// that was never started, or has already gone, is left alone.
void end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(kKWinCeilingMs)) {
        process.kill();
        process.waitForFinished(kKWinCeilingMs);
    }
}

} // namespace

HeadlessKWin::~HeadlessKWin()
{
    // The compositor goes first because it is a client of the bus.
    end(m_kwin);
    end(m_bus);
}

QString HeadlessKWin::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
}

std::optional<QString> HeadlessKWin::startBus()
{
    // With --nofork the daemon stays the direct child of m_bus, so ending m_bus ends the daemon.
    // The address goes to descriptor 1, its standard output, where it is read below.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                 QStringLiteral("--address=unix:path=") + m_dir.filePath(QStringLiteral("bus"))});
    if (!m_bus.waitForStarted(kKWinCeilingMs) || !m_bus.waitForReadyRead(kKWinCeilingMs)) {
        return QStringLiteral("no private session bus");
    }
    m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    return std::nullopt;
}

std::optional<QString> HeadlessKWin::start()
{
    // QFile::copy does not carry over the file capability. It also refuses to overwrite, so a
    // second start() on the same object fails here; use restartCompositor() instead.
    const QString copy = m_dir.filePath(QStringLiteral("kwin_wayland"));
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    if (!m_dir.isValid() || !QFile::copy(program(), copy) || !QDir().mkpath(runtime) ||
        !QDir().mkpath(m_dir.filePath(QStringLiteral("client"))) ||
        !QFile::setPermissions(runtime,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
        !QFile::setPermissions(m_dir.filePath(QStringLiteral("client")),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        return QStringLiteral("its folder cannot be made");
    }
    if (const std::optional<QString> failed = startBus()) {
        return failed;
    }
    return startCompositor();
}

std::optional<QString> HeadlessKWin::restartCompositor()
{
    end(m_kwin);
    // The old announcement must go before the new launch, or the wait would read the previous
    // display number and take XWayland as ready too early.
    QFile::remove(m_dir.filePath(QStringLiteral("run/x-display")));
    m_xDisplay.clear();
    return startCompositor();
}

std::optional<QString> HeadlessKWin::startCompositor()
{
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    // This environment starts empty rather than from the system's, so the display variables of the
    // session running the tests do not reach the compositor.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_kwin.setProcessEnvironment(environment);
    const QString log = m_dir.filePath(QStringLiteral("kwin.log"));
    m_kwin.setStandardOutputFile(log);
    m_kwin.setStandardErrorFile(log);
    // The program KWin starts once XWayland is up says which display it is.
    const QString announce =
        QStringLiteral("echo \"$DISPLAY\" > %1/x-display.tmp && mv %1/x-display.tmp %1/x-display")
            .arg(runtime);
    // The announcement is written to a temporary name and then renamed, so the waiting side never
    // reads a half-written file. The single quotes keep it one argument and leave $DISPLAY to the
    // inner shell, which KWin starts with the variable set.
    m_kwin.start(m_dir.filePath(QStringLiteral("kwin_wayland")),
                 {QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"),
                  QStringLiteral("--xwayland"), QStringLiteral("--socket"), QStringLiteral("wayland-kwin"),
                  QStringLiteral("sh -c '%1'").arg(announce)});
    m_socket = runtime + QStringLiteral("/wayland-kwin");
    return waitForCompositor();
}

std::optional<QString> HeadlessKWin::waitForCompositor()
{
    QFile display(m_dir.filePath(QStringLiteral("run/x-display")));
    const QDBusConnection connection = bus(QStringLiteral("kestro-kwin-start"));
    const QDeadlineTimer deadline(kKWinCeilingMs);
    // An early exit of the compositor ends the wait at once instead of using up the whole ceiling.
    while (!deadline.hasExpired() && m_kwin.state() != QProcess::NotRunning) {
        if (m_xDisplay.isEmpty() && display.open(QIODevice::ReadOnly)) {
            m_xDisplay = QString::fromLocal8Bit(display.readAll()).trimmed();
        }
        // All three signs are required since they appear independently: a client could find the
        // socket while XWayland or the bus name is still missing.
        if (!m_xDisplay.isEmpty() && QFile::exists(m_socket) &&
            connection.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin"))) {
            QDBusConnection::disconnectFromBus(QStringLiteral("kestro-kwin-start"));
            return std::nullopt;
        }
        QThread::msleep(50);
    }
    // The connection name is released on failure as well as on success, because connectToBus()
    // hands back an existing connection for a name still in use.
    QDBusConnection::disconnectFromBus(QStringLiteral("kestro-kwin-start"));
    return QStringLiteral("kwin_wayland did not come up (socket, XWayland %1, bus name): ").arg(m_xDisplay) +
           m_kwin.errorString() + u'\n' + said();
}

QString HeadlessKWin::said() const
{
    QFile written(m_dir.filePath(QStringLiteral("kwin.log")));
    // Only the last 4000 bytes are kept, which bounds the failure message; an unreadable log gives
    // an empty string.
    return written.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(written.readAll().right(4000))
                                             : QString();
}

QDBusConnection HeadlessKWin::bus(const QString& name) const
{
    return QDBusConnection::connectToBus(m_busAddress, name);
}

QProcessEnvironment HeadlessKWin::nativeEnvironment() const
{
    return waylandClientEnvironment(m_socket, m_dir.filePath(QStringLiteral("client")));
}

QProcessEnvironment HeadlessKWin::x11Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the Wayland variable and with the xcb platform set, a Qt client has to use the X
    // display.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), m_xDisplay);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

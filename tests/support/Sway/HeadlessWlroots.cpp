/*
 * Runs a wlroots compositor without a screen or input devices and lets tests connect to it.
 * start() prepares the folders, asks the subclass for its command line, launches it and polls for
 * the Wayland socket, then with XWayland for the file that the announceXWayland() command leaves.
 * Both waits give a reason on failure and no value on success. The socket path is found on the
 * way, so clientEnvironment() and offersGlobal() need a start() that succeeded.
 */
#include "HeadlessWlroots.h"

#include <QStandardPaths>

#include "../WaylandClientEnvironment.h"
#include "Platform/Wayland/WaylandRoundtrip.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

constexpr int kCeilingMs = 30000;
// The user "nobody" of Debian.
constexpr uid_t kUnprivileged = 65534;

// The name of the user the test runs as.
QString userName()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("root");
}

// Collects whether the registry announces one interface.
struct AnnouncedGlobal
{
    const char* interface = nullptr;
    bool announced = false;

    static void global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
    {
        auto& wanted = *static_cast<AnnouncedGlobal*>(data);
        // Called once per global, so a match must survive the other names that follow it.
        wanted.announced = wanted.announced || std::strcmp(interface, wanted.interface) == 0;
    }

    // Nothing to do, but the slot must be filled: libwayland aborts on an event whose handler is
    // null.
    static void globalRemove(void*, wl_registry*, uint32_t) {}

    static constexpr wl_registry_listener kListener{&global, &globalRemove};
};

} // namespace

bool HeadlessWlroots::xwaylandInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xhost")).isEmpty();
}

HeadlessWlroots::~HeadlessWlroots()
{
    if (m_compositor.state() == QProcess::NotRunning) {
        return;
    }
    // Asks first and kills only after 10 s. The second wait lets QProcess collect the ended
    // process before it is destroyed.
    m_compositor.terminate();
    if (!m_compositor.waitForFinished(10000)) {
        m_compositor.kill();
        m_compositor.waitForFinished(10000);
    }
}

// A shell command for the subclass to run as an X client. It admits the test's user, who may
// differ from the compositor's, and then publishes the display name. The name is written to a
// temporary file and renamed, so a reader never finds a half-written one; if xhost fails, no file
// appears at all. The runtime path is part of the text, so it must be set before this is called.
QString HeadlessWlroots::announceXWayland() const
{
    return QStringLiteral("xhost +si:localuser:%1 >/dev/null && echo \"$DISPLAY\" > %2/x-display.tmp && "
                          "mv %2/x-display.tmp %2/x-display")
        .arg(userName(), m_runtime);
}

std::optional<QString> HeadlessWlroots::start()
{
    if (!m_dir.isValid()) {
        return QStringLiteral("no temporary folder");
    }
    const bool root = ::geteuid() == 0;
    // Set before commandLine() runs, which may build this path into the command through
    // announceXWayland().
    m_runtime = m_dir.filePath(QStringLiteral("run"));
    QDir().mkpath(m_runtime);
    // Clients get a folder of their own, which stays with the test's user when the runtime folder
    // is handed over below.
    QDir().mkpath(m_dir.filePath(QStringLiteral("client")));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("client")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const std::optional<QStringList> command = commandLine(m_dir);
    if (!command) {
        return QStringLiteral("the compositor's configuration cannot be written");
    }
    QFile::setPermissions(m_runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (root) {
        // The unprivileged user reaches its own runtime folder and the compositor's files only.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ExeOther);
        if (::chown(QFile::encodeName(m_runtime).constData(), kUnprivileged, kUnprivileged) != 0) {
            return QStringLiteral("the runtime folder cannot be handed to nobody");
        }
    }
    // Starts empty rather than from the test's environment, so a WAYLAND_DISPLAY or DISPLAY of the
    // surrounding session does not reach the compositor.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    // Pixman draws in software, so no GPU is needed.
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_compositor.setProcessEnvironment(environment);
    m_compositor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (root) {
        // setpriv replaces itself with the compositor, so the process that the destructor
        // terminates is the compositor itself.
        m_compositor.start(QStringLiteral("setpriv"),
                           QStringList{QStringLiteral("--reuid=%1").arg(kUnprivileged),
                                       QStringLiteral("--regid=%1").arg(kUnprivileged),
                                       QStringLiteral("--clear-groups")} +
                               *command);
    } else {
        m_compositor.start(command->first(), command->mid(1));
    }
    if (!m_compositor.waitForStarted(kCeilingMs)) {
        return command->first() + QStringLiteral(" did not start: ") + m_compositor.errorString();
    }
    const QDeadlineTimer deadline(kCeilingMs);
    // An early exit of the compositor ends the wait at once instead of after the full 30 s.
    while (!deadline.hasExpired() && m_compositor.state() == QProcess::Running) {
        const QStringList sockets = QDir(m_runtime).entryList({QStringLiteral("wayland-*")}, QDir::System);
        for (const QString& name : sockets) {
            // The lock file wayland-0.lock stands beside the socket wayland-0 and matches the
            // pattern too.
            if (!name.endsWith(QLatin1String(".lock"))) {
                m_socket = m_runtime + QLatin1Char('/') + name;
                return m_xwayland == XWayland::Enabled ? waitForXWayland() : std::nullopt;
            }
        }
        QThread::msleep(50);
    }
    return command->first() + QStringLiteral(" made no Wayland socket");
}

std::optional<QString> HeadlessWlroots::waitForXWayland()
{
    QFile display(m_runtime + QStringLiteral("/x-display"));
    // A new 30 s, on top of what the wait for the socket took.
    const QDeadlineTimer deadline(kCeilingMs);
    while (!deadline.hasExpired() && m_compositor.state() == QProcess::Running) {
        if (display.open(QIODevice::ReadOnly)) {
            m_xDisplay = QString::fromLocal8Bit(display.readAll()).trimmed();
            // An empty name means that the command ran without DISPLAY set.
            return m_xDisplay.isEmpty() ? std::optional(QStringLiteral("the compositor started no XWayland"))
                                        : std::nullopt;
        }
        QThread::msleep(50);
    }
    return QStringLiteral("XWayland did not come up");
}

QProcessEnvironment HeadlessWlroots::clientEnvironment() const
{
    return waylandClientEnvironment(m_socket, m_dir.filePath(QStringLiteral("client")));
}

// Opens a connection of its own for each question. False also covers a failed connection and a
// compositor that did not answer in time.
bool HeadlessWlroots::offersGlobal(const char* interface) const
{
    wl_display* connection = wl_display_connect(QFile::encodeName(m_socket).constData());
    if (!connection) {
        return false;
    }
    AnnouncedGlobal wanted{interface};
    wl_registry* registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &AnnouncedGlobal::kListener, &wanted);
    // The registry's announcements come before the reply to the round trip, so once it is answered
    // the existing globals have all been seen.
    const bool answered = WaylandRoundtrip::within(connection, QDeadlineTimer(kCeilingMs));
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    return answered && wanted.announced;
}

#include "HeadlessSway.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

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

} // namespace

HeadlessSway::HeadlessSway(XWayland xwayland) : m_xwayland(xwayland) {}

HeadlessSway::~HeadlessSway()
{
    if (m_sway.state() == QProcess::NotRunning) {
        return;
    }
    m_sway.terminate();
    if (!m_sway.waitForFinished(10000)) {
        m_sway.kill();
        m_sway.waitForFinished(10000);
    }
}

bool HeadlessSway::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sway")).isEmpty();
}

std::optional<QString> HeadlessSway::start()
{
    if (!m_dir.isValid()) {
        return QStringLiteral("no temporary folder");
    }
    const bool root = ::geteuid() == 0;
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    m_runtime = runtime;
    QDir().mkpath(runtime);
    QDir().mkpath(m_dir.filePath(QStringLiteral("client")));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("client")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile config(m_dir.filePath(QStringLiteral("config")));
    if (!config.open(QIODevice::WriteOnly)) {
        return QStringLiteral("the configuration cannot be written");
    }
    config.write("output HEADLESS-1 resolution 1280x720\n");
    if (m_xwayland == XWayland::Disabled) {
        config.write("xwayland disable\n");
    } else {
        // XWayland starts at its first client: this one lets the test's user in (the server admits
        // only its own user) and then says which display it is, in the runtime folder.
        config.write(QStringLiteral("xwayland enable\nexec sh -c 'xhost +si:localuser:%1 >/dev/null && "
                                    "echo \"$DISPLAY\" > %2/x-display.tmp && mv %2/x-display.tmp "
                                    "%2/x-display'\n")
                         .arg(userName(), runtime)
                         .toUtf8());
    }
    config.close();
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (root) {
        // The unprivileged user reaches its own runtime folder and the configuration only.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ExeOther);
        QFile::setPermissions(config.fileName(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        if (::chown(QFile::encodeName(runtime).constData(), kUnprivileged, kUnprivileged) != 0) {
            return QStringLiteral("the runtime folder cannot be handed to nobody");
        }
    }
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_sway.setProcessEnvironment(environment);
    m_sway.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList sway{QStringLiteral("sway"), QStringLiteral("-c"), config.fileName()};
    if (root) {
        m_sway.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(kUnprivileged),
                                                            QStringLiteral("--regid=%1").arg(kUnprivileged),
                                                            QStringLiteral("--clear-groups")} +
                                                    sway);
    } else {
        m_sway.start(sway.first(), sway.mid(1));
    }
    if (!m_sway.waitForStarted(kCeilingMs)) {
        return QStringLiteral("sway did not start: ") + m_sway.errorString();
    }
    const QDeadlineTimer deadline(kCeilingMs);
    while (!deadline.hasExpired() && m_sway.state() == QProcess::Running) {
        const QStringList sockets = QDir(runtime).entryList({QStringLiteral("wayland-*")}, QDir::System);
        for (const QString& name : sockets) {
            if (!name.endsWith(QLatin1String(".lock"))) {
                m_socket = runtime + QLatin1Char('/') + name;
                return m_xwayland == XWayland::Enabled ? waitForXWayland(runtime) : std::nullopt;
            }
        }
        QThread::msleep(50);
    }
    return QStringLiteral("sway made no Wayland socket");
}

std::optional<QString> HeadlessSway::waitForXWayland(const QString& runtime)
{
    QFile display(runtime + QStringLiteral("/x-display"));
    const QDeadlineTimer deadline(kCeilingMs);
    while (!deadline.hasExpired() && m_sway.state() == QProcess::Running) {
        if (display.open(QIODevice::ReadOnly)) {
            m_xDisplay = QString::fromLocal8Bit(display.readAll()).trimmed();
            return m_xDisplay.isEmpty() ? std::optional(QStringLiteral("sway started no XWayland"))
                                        : std::nullopt;
        }
        QThread::msleep(50);
    }
    return QStringLiteral("XWayland did not come up");
}

QProcessEnvironment HeadlessSway::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("client")));
    return environment;
}

std::optional<QString> HeadlessSway::command(const QString& commands) const
{
    const QStringList sockets =
        QDir(m_runtime).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System, QDir::Time);
    if (sockets.isEmpty()) {
        return QStringLiteral("sway made no IPC socket");
    }
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"),
                  {QStringLiteral("-s"), m_runtime + QLatin1Char('/') + sockets.first(), commands});
    if (!swaymsg.waitForFinished(kCeilingMs) || swaymsg.exitStatus() != QProcess::NormalExit ||
        swaymsg.exitCode() != 0) {
        return QStringLiteral("swaymsg failed: ") + QString::fromLocal8Bit(swaymsg.readAll()) +
               QString::fromLocal8Bit(swaymsg.readAllStandardError());
    }
    return std::nullopt;
}

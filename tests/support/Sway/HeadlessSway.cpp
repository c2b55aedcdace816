/*
 * Starts Sway from a configuration written for the run and steers it through swaymsg. The base
 * class asks for commandLine() before it launches the compositor, so the file is complete when
 * Sway reads it. The IPC socket is looked up anew at each use rather than remembered.
 */
#include "HeadlessSway.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

constexpr int kSwaymsgCeilingMs = 30000;

} // namespace

bool HeadlessSway::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sway")).isEmpty();
}

std::optional<QStringList> HeadlessSway::commandLine(const QTemporaryDir& folder)
{
    QFile config(folder.filePath(QStringLiteral("config")));
    if (!config.open(QIODevice::WriteOnly)) {
        return std::nullopt;
    }
    config.write("output HEADLESS-1 resolution 1280x720\n");
    if (xwayland() == XWayland::Disabled) {
        config.write("xwayland disable\n");
    } else {
        // XWayland starts at its first client: this one.
        config.write(QStringLiteral("xwayland enable\nexec sh -c '%1'\n").arg(announceXWayland()).toUtf8());
    }
    config.close();
    // Others may read it because, under root, the compositor runs as an unprivileged user who does
    // not own the file.
    QFile::setPermissions(config.fileName(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    return QStringList{QStringLiteral("sway"), QStringLiteral("-c"), config.fileName()};
}

QProcessEnvironment HeadlessSway::clientEnvironment() const
{
    QProcessEnvironment environment = HeadlessWlroots::clientEnvironment();
    if (const std::optional<QString> socket = ipcSocket()) {
        environment.insert(QStringLiteral("SWAYSOCK"), *socket);
    }
    return environment;
}

std::optional<QString> HeadlessSway::ipcSocket() const
{
    // Sockets are listed only with QDir::System; sorting by time puts the newest first.
    const QStringList sockets =
        QDir(runtime()).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System, QDir::Time);
    if (sockets.isEmpty()) {
        return std::nullopt;
    }
    return runtime() + QLatin1Char('/') + sockets.first();
}

// No value means success, a string is the reason for the failure.
std::optional<QString> HeadlessSway::command(const QString& commands) const
{
    const std::optional<QString> socket = ipcSocket();
    if (!socket) {
        return QStringLiteral("sway made no IPC socket");
    }
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-s"), *socket, commands});
    // Waiting also fails when swaymsg could not be started, so a missing program is reported here
    // too.
    if (!swaymsg.waitForFinished(kSwaymsgCeilingMs) || swaymsg.exitStatus() != QProcess::NormalExit ||
        swaymsg.exitCode() != 0) {
        return QStringLiteral("swaymsg failed: ") + QString::fromLocal8Bit(swaymsg.readAll()) +
               QString::fromLocal8Bit(swaymsg.readAllStandardError());
    }
    return std::nullopt;
}

#pragma once

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

// A session bus for one test: a real dbus-daemon with the system's session configuration but none
// of its service folders, so a call starts no program of the desktop (its accessibility bus
// launcher, its portal); a test may give a folder of its own services for the bus to start on
// demand. Connections made through connect() are closed before the daemon stops.
class PrivateSessionBus
{
public:
    static constexpr int kStartMs = 10000;

    PrivateSessionBus() = default;
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    ~PrivateSessionBus()
    {
        for (const QString& name : std::as_const(m_connections)) {
            QDBusConnection::disconnectFromBus(name);
        }
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    // Whether this machine has the daemon and the session configuration it starts from.
    static bool available()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() &&
               QFile::exists(QString::fromLatin1(kSystemConfiguration));
    }

    // Why it did not start, or nothing once it listens.
    std::optional<QString> start(const QString& serviceFolder = {})
    {
        QFile system{QString::fromLatin1(kSystemConfiguration)};
        if (!m_folder.isValid() || !system.open(QIODevice::ReadOnly)) {
            return QStringLiteral("no session configuration to start from");
        }
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly)) {
            return config.errorString();
        }
        for (const QByteArray& line : system.readAll().split('\n')) {
            if (line.contains("servicedir") || line.contains("includedir")) {
                continue;
            }
            if (line.contains("</busconfig>") && !serviceFolder.isEmpty()) {
                config.write("<servicedir>" + serviceFolder.toUtf8() + "</servicedir>\n");
            }
            config.write(line + '\n');
        }
        config.close();
        m_daemon.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                       {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(kStartMs)) {
            return QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (m_address.isEmpty()) {
            return QStringLiteral("dbus-daemon named no address");
        }
        return std::nullopt;
    }

    QString address() const { return m_address; }

    QDBusConnection connect(const QString& name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    static constexpr char kSystemConfiguration[] = "/usr/share/dbus-1/session.conf";

    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

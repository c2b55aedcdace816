#pragma once

#include "Platform/SystemSleepMonitor.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <optional>

// Suspend and resume from systemd-logind on the system bus: the manager's PrepareForSleep(true)
// before suspending, PrepareForSleep(false) after resuming. A delay inhibitor is held while awake so
// that logind waits for willSleep() to be handled; it is let go right after, and taken again on
// wake. Without logind (no system bus, another init system) nothing is ever reported. Nothing is
// followed before follow(); made without a connection, it connects to the system bus there.
class LogindSleepMonitor : public SystemSleepMonitor
{
    Q_OBJECT

public:
    explicit LogindSleepMonitor(QObject* parent = nullptr);
    explicit LogindSleepMonitor(QDBusConnection connection, QObject* parent = nullptr);

    void follow();

private slots:
    void prepareForSleep(bool sleeping);

private:
    void takeInhibitor();

    std::optional<QDBusConnection> m_connection;
    bool m_following = false;
    QDBusUnixFileDescriptor m_inhibitor;
};

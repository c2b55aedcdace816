#pragma once

#include "Platform/SystemSleepMonitor.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

// Suspend and resume from systemd-logind on the system bus: the manager's PrepareForSleep(true)
// before suspending, PrepareForSleep(false) after resuming. A delay inhibitor is held while awake so
// that logind waits for willSleep() to be handled; it is let go right after, and taken again on
// wake. Without logind (no system bus, another init system) nothing is ever reported.
class LogindSleepMonitor : public SystemSleepMonitor
{
    Q_OBJECT

public:
    explicit LogindSleepMonitor(QDBusConnection connection = QDBusConnection::systemBus(),
                                QObject* parent = nullptr);

private slots:
    void prepareForSleep(bool sleeping);

private:
    void takeInhibitor();

    QDBusConnection m_connection;
    QDBusUnixFileDescriptor m_inhibitor;
};

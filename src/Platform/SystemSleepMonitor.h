#pragma once

#include <QObject>

// Tells when the computer is about to suspend and when it has resumed. willSleep() comes before
// the system goes down, as far as the desktop allows; didWake() after it is back. Main thread only.
class SystemSleepMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void willSleep();
    void didWake();
};

#pragma once

#include "Services/Network/WakeSource.h"

#include <QDBusConnection>

// Wake from sleep as logind announces it: org.freedesktop.login1.Manager's PrepareForSleep signal
// with false. Without the bus (containers, some CI) there are no wake events.
class LogindWakeSource : public WakeSource
{
    Q_OBJECT

public:
    explicit LogindWakeSource(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    void start() override;

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    QDBusConnection m_bus;
    bool m_started = false;
};

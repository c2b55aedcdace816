#pragma once

#include "Services/Network/WakeSource.h"

#include <QDBusConnection>

#include <optional>

// Wake from sleep as logind announces it: org.freedesktop.login1.Manager's PrepareForSleep signal
// with false. Without the bus (containers, some CI) there are no wake events. Made without a bus,
// it connects to the system bus only once it starts.
class LogindWakeSource : public WakeSource
{
    Q_OBJECT

public:
    explicit LogindWakeSource(QObject* parent = nullptr);
    explicit LogindWakeSource(QDBusConnection bus, QObject* parent = nullptr);

    void start() override;

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    std::optional<QDBusConnection> m_bus;
    bool m_started = false;
};

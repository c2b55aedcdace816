/*
 * Turns logind's sleep signal into woke(): start() picks the bus and subscribes, and
 * onPrepareForSleep() then passes on the end of each sleep.
 */
#include "Services/Network/LogindWakeSource.h"

#include "Core/Base/LogCategory.h"

KESTRO_LOGGING_CATEGORY(lcWake, "Wake")

LogindWakeSource::LogindWakeSource(QObject* parent) : WakeSource(parent) {}

LogindWakeSource::LogindWakeSource(QDBusConnection bus, QObject* parent)
    : WakeSource(parent), m_bus(std::move(bus))
{}

void LogindWakeSource::start()
{
    if (m_started) {
        return;
    }
    // Set before the bus is tried, so a start that finds no bus or cannot subscribe is not
    // repeated by a later call.
    m_started = true;
    if (!m_bus) {
        m_bus = QDBusConnection::systemBus();
    }
    if (!m_bus->isConnected()) {
        qCInfo(lcWake) << "no system bus; wake from sleep is not watched";
        return;
    }
    const bool connected =
        m_bus->connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                       this, SLOT(onPrepareForSleep(bool)));
    if (!connected) {
        qCInfo(lcWake) << "cannot subscribe to logind; wake from sleep is not watched";
    }
}

void LogindWakeSource::onPrepareForSleep(bool sleeping)
{
    // true announces the coming sleep, false the return from it.
    if (!sleeping) {
        emit woke();
    }
}

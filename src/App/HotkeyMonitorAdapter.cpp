/*
 * Unpacks the bundle of callbacks into the separate arguments GlobalHotkeyMonitor takes.
 */
#include "App/HotkeyMonitorAdapter.h"

#include "Services/System/GlobalHotkeyMonitor.h"

void HotkeyMonitorAdapter::start(quint16 keyCode, bool usesFlagsChanged, Callbacks callbacks)
{
    // The bundle arrives by value, so its members can be moved out without touching the caller's.
    m_monitor.start(keyCode, usesFlagsChanged, std::move(callbacks.onKeyDown), std::move(callbacks.onDown),
                    std::move(callbacks.onUp), std::move(callbacks.onPressDropped));
}

void HotkeyMonitorAdapter::stop()
{
    m_monitor.stop();
}

#include "App/HotkeyMonitorAdapter.h"

#include "Services/System/GlobalHotkeyMonitor.h"

void HotkeyMonitorAdapter::start(quint16 keyCode, bool usesFlagsChanged, std::function<void()> onDown,
                                 std::function<void()> onUp)
{
    m_monitor.start(keyCode, usesFlagsChanged, {}, std::move(onDown), std::move(onUp));
}

void HotkeyMonitorAdapter::stop()
{
    m_monitor.stop();
}

#pragma once

#include "Services/Dictation/HotkeyMonitoring.h"

class GlobalHotkeyMonitor;

// The push-to-talk handler's view of the global key monitor.
class HotkeyMonitorAdapter : public HotkeyMonitoring
{
public:
    explicit HotkeyMonitorAdapter(GlobalHotkeyMonitor& monitor) : m_monitor(monitor) {}

    void start(quint16 keyCode, bool usesFlagsChanged, Callbacks callbacks) override;
    void stop() override;

private:
    GlobalHotkeyMonitor& m_monitor;
};

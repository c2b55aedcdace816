#pragma once

#include "Services/Dictation/HotkeyMonitoring.h"

#include <QList>

// A key monitor driven by the test: press() and release() play the key; start() with the key
// already armed does nothing, like the real monitor.
class RecordingHotkeyMonitor : public HotkeyMonitoring
{
public:
    void start(quint16 keyCode, bool usesFlagsChanged, std::function<void()> onDown,
               std::function<void()> onUp) override
    {
        if (m_armed && m_keyCode == keyCode && m_usesFlags == usesFlagsChanged) {
            return;
        }
        m_armed = true;
        m_keyCode = keyCode;
        m_usesFlags = usesFlagsChanged;
        m_onDown = std::move(onDown);
        m_onUp = std::move(onUp);
        starts << keyCode;
    }
    void stop() override
    {
        m_armed = false;
        ++stops;
    }

    bool isArmed() const { return m_armed; }
    void press() { m_onDown(); }
    void release() { m_onUp(); }

    QList<quint16> starts;
    int stops = 0;

private:
    bool m_armed = false;
    quint16 m_keyCode = 0;
    bool m_usesFlags = false;
    std::function<void()> m_onDown;
    std::function<void()> m_onUp;
};

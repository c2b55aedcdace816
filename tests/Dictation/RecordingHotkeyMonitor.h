#pragma once

#include "Services/Dictation/HotkeyMonitoring.h"

#include <QList>

// A key monitor driven by the test: press() and release() play the key; start() with the key
// already armed does nothing, like the real monitor.
class RecordingHotkeyMonitor : public HotkeyMonitoring
{
public:
    void start(quint16 keyCode, bool usesFlagsChanged, Callbacks callbacks) override
    {
        if (m_armed && m_keyCode == keyCode && m_usesFlags == usesFlagsChanged) {
            return;
        }
        m_armed = true;
        m_keyCode = keyCode;
        m_usesFlags = usesFlagsChanged;
        m_callbacks = std::move(callbacks);
        starts << keyCode;
    }
    void stop() override
    {
        m_armed = false;
        ++stops;
    }

    bool isArmed() const { return m_armed; }
    // A press that counts at once (an ordinary key): the key goes down, then the press is reported.
    void press()
    {
        if (m_callbacks.onKeyDown)
            m_callbacks.onKeyDown();
        m_callbacks.onDown();
    }
    void release() { m_callbacks.onUp(); }

    QList<quint16> starts;
    int stops = 0;

private:
    bool m_armed = false;
    quint16 m_keyCode = 0;
    bool m_usesFlags = false;
    Callbacks m_callbacks;
};

#pragma once

#include <QtGlobal>

#include <functional>

// The global push-to-talk key monitor. start() with the key and mode already armed does nothing;
// stop() disarms. Callbacks come on the main thread. onKeyDown comes at once as the key goes down
// as a press that counts or may yet count (a modifier held alone before its hold has counted), ahead
// of onDown; onPressDropped when such a press turns out to be part of a shortcut (or the monitor
// stops while it waits), in which case no onDown follows.
class HotkeyMonitoring
{
public:
    struct Callbacks
    {
        std::function<void()> onKeyDown;
        std::function<void()> onDown;
        std::function<void()> onUp;
        std::function<void()> onPressDropped;
    };

    virtual ~HotkeyMonitoring() = default;

    virtual void start(quint16 keyCode, bool usesFlagsChanged, Callbacks callbacks) = 0;
    virtual void stop() = 0;
};

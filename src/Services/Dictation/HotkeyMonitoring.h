#pragma once

#include <QtGlobal>

#include <functional>

// The global push-to-talk key monitor. start() with the key and mode already armed does nothing;
// stop() disarms. Callbacks come on the main thread.
class HotkeyMonitoring
{
public:
    virtual ~HotkeyMonitoring() = default;

    virtual void start(quint16 keyCode, bool usesFlagsChanged, std::function<void()> onDown,
                       std::function<void()> onUp) = 0;
    virtual void stop() = 0;
};

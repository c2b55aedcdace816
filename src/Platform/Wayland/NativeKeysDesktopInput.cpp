#include "Platform/Wayland/NativeKeysDesktopInput.h"

#include "Platform/ActiveWindowTracker.h"

qint64 NativeKeysDesktopInput::activeProcess()
{
    if (const auto window = m_front ? m_front->activeWindow() : std::nullopt; window && window->pid != 0) {
        return window->pid;
    }
    return m_x11.activeProcess();
}

unsigned long NativeKeysDesktopInput::activeWindow()
{
    // A window the tracker knows only over the accessibility bus has no id.
    if (const auto window = m_front ? m_front->activeWindow() : std::nullopt; window && window->pid != 0) {
        return window->windowId;
    }
    return m_x11.activeWindow();
}

#include "Platform/Wayland/NativeKeysDesktopInput.h"

#include "Platform/ActiveWindowTracker.h"

qint64 NativeKeysDesktopInput::activeProcess()
{
    if (const auto window = m_front ? m_front->activeWindow() : std::nullopt; window && window->pid != 0) {
        return window->pid;
    }
    return m_x11.activeProcess();
}

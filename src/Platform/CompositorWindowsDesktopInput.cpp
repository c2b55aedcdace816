#include "Platform/CompositorWindowsDesktopInput.h"

#include "Platform/CompositorWindows.h"

#include <algorithm>

QList<DesktopInput::Window> CompositorWindowsDesktopInput::windows()
{
    const QList<CompositorWindows::Window> reported = m_windows.windows();
    if (reported.isEmpty()) {
        return m_input.windows();
    }
    QList<Window> windows;
    windows.reserve(reported.size());
    for (const CompositorWindows::Window& window : reported) {
        windows.append({window.id, window.processId, window.title, window.appId, window.minimized});
    }
    return windows;
}

qint64 CompositorWindowsDesktopInput::activeProcess()
{
    const quint64 active = m_windows.activeWindow();
    for (const CompositorWindows::Window& window : m_windows.windows()) {
        if (window.id == active) {
            return window.processId;
        }
    }
    return m_windows.windows().isEmpty() ? m_input.activeProcess() : 0;
}

unsigned long CompositorWindowsDesktopInput::activeWindow()
{
    return m_windows.windows().isEmpty() ? m_input.activeWindow() : m_windows.activeWindow();
}

void CompositorWindowsDesktopInput::activate(unsigned long window)
{
    if (reported(window)) {
        m_windows.activate(window);
        return;
    }
    m_input.activate(window);
}

void CompositorWindowsDesktopInput::close(unsigned long window)
{
    if (reported(window)) {
        m_windows.close(window);
        return;
    }
    m_input.close(window);
}

bool CompositorWindowsDesktopInput::reported(unsigned long window) const
{
    const QList<CompositorWindows::Window> windows = m_windows.windows();
    return std::any_of(
        windows.cbegin(), windows.cend(),
        [window](const CompositorWindows::Window& candidate) { return candidate.id == window; });
}

#include "Platform/CompositorActiveWindowTracker.h"

#include "Platform/CompositorWindows.h"
#include "Platform/DesktopEntryIndex.h"

CompositorActiveWindowTracker::CompositorActiveWindowTracker(const CompositorWindows& windows,
                                                             const DesktopEntryIndex& index, qint64 ownPid,
                                                             ActiveWindowTracker* windowSystem,
                                                             QObject* parent)
    : ActiveWindowTracker(parent), m_windows(windows), m_index(index), m_ownPid(ownPid),
      m_windowSystem(windowSystem)
{}

bool CompositorActiveWindowTracker::start()
{
    if (!m_changes) {
        m_changes = connect(&m_windows, &CompositorWindows::windowsChanged, this,
                            &CompositorActiveWindowTracker::update);
    }
    if (m_windowSystem && !m_windowSystemChanges) {
        m_windowSystem->start();
        m_windowSystemChanges = connect(m_windowSystem, &ActiveWindowTracker::activeWindowChanged, this,
                                        &CompositorActiveWindowTracker::update);
    }
    update();
    return true;
}

void CompositorActiveWindowTracker::stop()
{
    disconnect(m_changes);
    disconnect(m_windowSystemChanges);
    m_changes = {};
    m_windowSystemChanges = {};
    if (m_windowSystem) {
        m_windowSystem->stop();
    }
}

void CompositorActiveWindowTracker::update()
{
    std::optional<ActiveWindowInfo> shown;
    const quint64 active = m_windows.activeWindow();
    for (const CompositorWindows::Window& window : m_windows.windows()) {
        if (active == 0 || window.id != active) {
            continue;
        }
        ActiveWindowInfo info;
        info.windowId = window.id;
        info.pid = window.processId;
        info.title = window.title;
        info.wmClassName = window.appId;
        info.wmClassInstance = window.appId.toLower();
        info.isOwnProcess = info.pid != 0 && info.pid == m_ownPid;
        info.isFullScreen = window.fullScreen;
        if (const auto entry = m_index.find(info.wmClassInstance, info.wmClassName, info.pid)) {
            info.desktopId = entry->id;
        }
        if (CompositorWindows::isNative(info.windowId)) {
            info.windowId = windowSystemId(info);
        }
        shown = info;
        break;
    }
    if (shown == m_window) {
        return;
    }
    m_window = shown;
    Q_EMIT activeWindowChanged();
}

quint64 CompositorActiveWindowTracker::windowSystemId(const ActiveWindowInfo& info) const
{
    const std::optional<ActiveWindowInfo> x11 =
        m_windowSystem ? m_windowSystem->activeWindow() : std::nullopt;
    if (!x11 || x11->windowId == 0 || x11->pid != info.pid) {
        return info.windowId;
    }
    return x11->windowId;
}

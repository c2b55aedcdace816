#include "Platform/CompositorActiveWindowTracker.h"

#include "Platform/CompositorWindows.h"
#include "Platform/DesktopEntryIndex.h"

CompositorActiveWindowTracker::CompositorActiveWindowTracker(const CompositorWindows& windows,
                                                             const DesktopEntryIndex& index, qint64 ownPid,
                                                             QObject* parent)
    : ActiveWindowTracker(parent), m_windows(windows), m_index(index), m_ownPid(ownPid)
{}

bool CompositorActiveWindowTracker::start()
{
    if (!m_changes) {
        m_changes = connect(&m_windows, &CompositorWindows::windowsChanged, this,
                            &CompositorActiveWindowTracker::update);
    }
    update();
    return true;
}

void CompositorActiveWindowTracker::stop()
{
    disconnect(m_changes);
    m_changes = {};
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
        shown = info;
        break;
    }
    if (shown == m_window) {
        return;
    }
    m_window = shown;
    Q_EMIT activeWindowChanged();
}

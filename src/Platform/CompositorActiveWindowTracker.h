#pragma once

#include "Platform/ActiveWindowTracker.h"

class CompositorWindows;
class DesktopEntryIndex;

// The active window as the compositor reports it (CompositorWindows): native and XWayland windows
// alike, with their ids, titles and full-screen state. A compositor that gives an XWayland window
// no X id (KWin 6) reports it as a native one: where the X server's own tracker names an active
// window of the same process, that window's X id is taken, so that what the X server does with
// windows (their frames, for the focus ring) still reaches it. The windows' source is started by
// its owner; it and the X server's tracker, started here, must outlive the tracker. Main thread.
class CompositorActiveWindowTracker : public ActiveWindowTracker
{
    Q_OBJECT

public:
    CompositorActiveWindowTracker(const CompositorWindows& windows, const DesktopEntryIndex& index,
                                  qint64 ownPid, ActiveWindowTracker* windowSystem = nullptr,
                                  QObject* parent = nullptr);

    bool start() override;
    void stop() override;
    std::optional<ActiveWindowInfo> activeWindow() const override { return m_window; }

private:
    void update();
    quint64 windowSystemId(const ActiveWindowInfo& info) const;

    const CompositorWindows& m_windows;
    const DesktopEntryIndex& m_index;
    qint64 m_ownPid;
    ActiveWindowTracker* m_windowSystem;
    QMetaObject::Connection m_changes;
    QMetaObject::Connection m_windowSystemChanges;
    std::optional<ActiveWindowInfo> m_window;
};

#pragma once

#include "Platform/ActiveWindowTracker.h"

class CompositorWindows;
class DesktopEntryIndex;

// The active window as the compositor reports it (CompositorWindows): native and XWayland windows
// alike, with their ids, titles and full-screen state. The windows' source is started by its owner
// and must outlive the tracker. Main thread.
class CompositorActiveWindowTracker : public ActiveWindowTracker
{
    Q_OBJECT

public:
    CompositorActiveWindowTracker(const CompositorWindows& windows, const DesktopEntryIndex& index,
                                  qint64 ownPid, QObject* parent = nullptr);

    bool start() override;
    void stop() override;
    std::optional<ActiveWindowInfo> activeWindow() const override { return m_window; }

private:
    void update();

    const CompositorWindows& m_windows;
    const DesktopEntryIndex& m_index;
    qint64 m_ownPid;
    QMetaObject::Connection m_changes;
    std::optional<ActiveWindowInfo> m_window;
};

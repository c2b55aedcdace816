#pragma once

#include "Platform/ActiveWindowTracker.h"
#include "Platform/DesktopEntryIndex.h"

#include <QByteArray>

#include <memory>

class QSocketNotifier;

// Follows _NET_ACTIVE_WINDOW on the root window (set by every EWMH window manager) over a private
// X connection watched from the owner's thread. For the active window it reads WM_CLASS,
// _NET_WM_PID, the title and whether _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN, and finds the
// application's .desktop entry. It also watches the active window's _NET_WM_STATE, so entering or
// leaving full screen counts as a change of the active window.
class X11ActiveWindowTracker : public ActiveWindowTracker
{
    Q_OBJECT

public:
    // An empty display name means $DISPLAY. The index must outlive the tracker.
    explicit X11ActiveWindowTracker(const DesktopEntryIndex& index, QByteArray displayName = {},
                                    QObject* parent = nullptr);
    ~X11ActiveWindowTracker() override;

    bool start() override;
    void stop() override;
    std::optional<ActiveWindowInfo> activeWindow() const override;

private:
    void processEvents();
    void refresh();
    std::optional<ActiveWindowInfo> readActiveWindow();
    void watchWindow(unsigned long window);

    const DesktopEntryIndex& m_index;
    QByteArray m_displayName;
    void* m_display = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::optional<ActiveWindowInfo> m_active;
    unsigned long m_watchedWindow = 0;
};

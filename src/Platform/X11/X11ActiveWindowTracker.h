#pragma once

#include "Platform/ActiveWindowTracker.h"
#include "Platform/DesktopEntryIndex.h"
#include "X11Connection.h"

#include <QByteArray>

#include <memory>

// Follows _NET_ACTIVE_WINDOW on the root window (set by every EWMH window manager) over an X
// connection watched from the owner's thread (one shared with other watchers, or one of its own). For the
// active window it reads WM_CLASS, _NET_WM_PID, the title and whether _NET_WM_STATE holds
// _NET_WM_STATE_FULLSCREEN, and finds the application's .desktop entry. It also watches the active window's
// _NET_WM_STATE, so entering or leaving full screen counts as a change of the active window.
class X11ActiveWindowTracker : public ActiveWindowTracker, private X11Connection::Listener
{
    Q_OBJECT

public:
    // The index and the connection must outlive the tracker.
    X11ActiveWindowTracker(const DesktopEntryIndex& index, X11Connection& connection,
                           QObject* parent = nullptr);
    // On a connection of its own; an empty display name means $DISPLAY.
    explicit X11ActiveWindowTracker(const DesktopEntryIndex& index, QByteArray displayName = {},
                                    QObject* parent = nullptr);
    ~X11ActiveWindowTracker() override;

    bool start() override;
    void stop() override;
    std::optional<ActiveWindowInfo> activeWindow() const override;

private:
    void handleEvent(const _XEvent& event) override;
    void eventsHandled() override;
    void refresh();
    std::optional<ActiveWindowInfo> readActiveWindow();
    void watchWindow(unsigned long window);

    const DesktopEntryIndex& m_index;
    std::unique_ptr<X11Connection> m_ownConnection;
    X11Connection& m_connection;
    _XDisplay* m_display = nullptr;
    unsigned long m_activeAtom = 0;
    unsigned long m_stateAtom = 0;
    bool m_activeChanged = false;
    std::optional<ActiveWindowInfo> m_active;
    unsigned long m_watchedWindow = 0;
};

#pragma once

#include "XTestDisplay.h"

#include <QList>
#include <QtGlobal>

// The test's own connection to the X display, in the role of the user and the window manager:
// finds a process's windows, gives a window the keyboard focus (on a bare Xvfb display there is no
// window manager, so it sets the input focus itself, as a click-to-focus manager would; where one
// runs, it asks that one as a taskbar does), and presses keys through XTestDisplay. Key codes are
// Linux input key codes.
class X11Desktop
{
public:
    X11Desktop();

    // The display is open and offers XTEST.
    bool isAvailable() const { return m_x.isUsable(); }

    // The viewable top-level windows whose _NET_WM_PID is the process id, largest first; under a
    // reparenting window manager, the client windows inside its frames.
    QList<quint64> windowsOf(qint64 pid) const;
    bool isViewable(quint64 window) const;
    // Raises the window and gives it the input focus; true once the server reports it focused.
    bool focus(quint64 window);
    quint64 focusedWindow() const;

    // A window manager runs on the display (_NET_SUPPORTING_WM_CHECK is set).
    bool hasWindowManager() const;
    // Asks the window manager to activate the window, as a taskbar does; it focuses it later.
    void requestActivation(quint64 window);
    // The window manager's _NET_ACTIVE_WINDOW, 0 when none.
    quint64 activeWindow() const;

    void press(quint16 keyCode) { m_x.press(keyCode); }
    void release(quint16 keyCode) { m_x.release(keyCode); }
    void tap(quint16 keyCode) { m_x.tap(keyCode); }

private:
    XTestDisplay m_x;
};

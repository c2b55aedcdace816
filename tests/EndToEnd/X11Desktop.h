#pragma once

#include "XTestDisplay.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <optional>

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
    // The innermost window under the pointer, as the server delivers pointer events; the root when
    // the pointer is over no window.
    quint64 windowUnderPointer() const;
    // The pointer is over the window or one inside it, as the server delivers pointer events.
    bool pointerIsWithin(quint64 window) const;

    // A window the window manager manages, as a taskbar sees it.
    struct Managed
    {
        quint64 id = 0;
        // Its _NET_WM_PID; 0 when it names none.
        qint64 pid = 0;
        // The class half of its WM_CLASS.
        QString className;
        QString title;
    };
    // The managed windows (_NET_CLIENT_LIST) whose type (_NET_WM_WINDOW_TYPE) is a dock or the
    // desktop: the panels and the desktop itself.
    QList<Managed> desktopParts() const;
    // The managed window with this title, if one is managed.
    std::optional<Managed> managedWindowTitled(const QString& title) const;

    // A window manager runs on the display (_NET_SUPPORTING_WM_CHECK is set).
    bool hasWindowManager() const;
    // Asks the window manager to activate the window, as a taskbar does; it focuses it later.
    void requestActivation(quint64 window);
    // The window manager's _NET_ACTIVE_WINDOW, 0 when none.
    quint64 activeWindow() const;

    // Where the window lies on the screen, in root coordinates, while it is viewable.
    std::optional<QRect> geometry(quint64 window) const;
    // The title the window manager shows for the window: its _NET_WM_VISIBLE_NAME where it set
    // one (as when it tells windows of one title apart), else the window's own _NET_WM_NAME.
    QString shownTitle(quint64 window) const;
    // The place of the window's top-level ancestor (its frame under a reparenting window manager)
    // in the screen's stacking order, the bottom-most 0; none when it is not found.
    std::optional<int> stackingPosition(quint64 window) const;

    void click(int x, int y) { m_x.click(x, y); }
    void movePointer(int x, int y) { m_x.movePointer(x, y); }
    void press(quint16 keyCode) { m_x.press(keyCode); }
    void release(quint16 keyCode) { m_x.release(keyCode); }
    void tap(quint16 keyCode) { m_x.tap(keyCode); }

private:
    QList<quint64> windowsUnderPointer() const;
    QList<Managed> managedWindows(bool desktopPartsOnly) const;

    XTestDisplay m_x;
};

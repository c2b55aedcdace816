#pragma once

#include "Platform/DockWatch.h"

#include <QList>
#include <QRect>

#include <memory>
#include <optional>

class QWindow;

// What overlay windows need of the window manager beyond Qt's window flags. Main thread only.
class OverlayWindowHints
{
public:
    virtual ~OverlayWindowHints() = default;

    // Puts the window on every workspace and out of task bars and pagers, keeps it on screen while
    // another application is active, and, while the window lets clicks through, makes whatever the
    // window manager puts around it let them through too; a window that takes clicks takes them
    // all over, whatever its size. Called before every show: window managers read these hints when
    // the window is mapped.
    virtual void apply(QWindow& window) const = 0;
    // Asks the window manager to give the window the keyboard, as a user's click on it does: for
    // a window that takes no focus of its own until the user clicks a field in it.
    virtual void activate(QWindow& window) const = 0;
    // The window lets go of the keyboard activate() gave it. True where the desktop then gives it
    // back by itself to the window that had it; false where the caller activates that window.
    virtual bool releaseKeyboard(QWindow& window) const = 0;
    // Whether the keyboard activate() gave the window still reaches it, whatever Qt last said of
    // the window's activation: where it is held past the window manager, Qt tells a window it went
    // inactive a moment after the X server told it so, and that late word may come after the window
    // took the keyboard again. False where the window manager gives the keyboard.
    virtual bool holdsKeyboard(QWindow& window) const = 0;
    // Asks the window manager to put the window above the other windows of its layer, as a pager
    // does: for an overlay that must stay over another one shown or moved after it.
    virtual void raise(QWindow& window) const = 0;
    // Whether a compositing manager draws the screen, so per-pixel alpha works.
    virtual bool compositorRunning() const = 0;
    // The frames, in Qt's global coordinates, of the desktop's docks and panels on screen now
    // (windows of the dock type), whether or not they reserve room in the work area: a panel that
    // hides when a window covers it reserves none, yet covers what floats over it while it shows.
    virtual QList<QRect> visibleDocks() const = 0;
    // The whole display as its server has it now, in Qt's global coordinates; none where it does
    // not tell. Qt's screens can be out of date: a change that leaves the display without a monitor
    // (its output switched off, as `xrandr --fb` smaller than the output's mode leaves it) keeps a
    // screen of the old size, which may reach past the display.
    virtual std::optional<QRect> displayArea() const = 0;
    // A watch that tells when visibleDocks() or displayArea() may answer otherwise, or none where
    // the desktop does not tell: the caller then reads them again whenever it needs them.
    virtual std::unique_ptr<DockWatch> watchDocks() const = 0;
};

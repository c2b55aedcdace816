#pragma once

#include "Platform/OverlayWindowHints.h"

#include <memory>

class OverlayWindowWatch;
class X11KeyboardHold;
class X11OverlayStacking;

// The overlay window hints as EWMH properties on the X11 connection Qt uses. On a platform other
// than X11 every call does nothing and compositorRunning() answers true: the platform composites.
// Told that the window manager gives every window it maps the keyboard, whatever the window's
// hints say (the XWayland window manager of wlroots compositors), it maps the overlays unmanaged
// (override-redirect), so that none takes the keyboard from the application the user works in;
// the window manager then gives them none when asked, so a window that asks for it gets it through
// a keyboard hold (X11KeyboardHold) until it lets it go. That window manager also raises every window
// it focuses above the unmanaged overlays, where the clicks on them would reach the window under
// them: the overlays are put back on top each time (X11OverlayStacking).
class X11OverlayWindowHints : public OverlayWindowHints
{
public:
    explicit X11OverlayWindowHints(bool unmanaged = false);
    ~X11OverlayWindowHints() override;

    void apply(QWindow& window) const override;
    void activate(QWindow& window) const override;
    bool releaseKeyboard(QWindow& window) const override;
    bool holdsKeyboard(QWindow& window) const override;
    void raise(QWindow& window) const override;
    bool compositorRunning() const override;
    QList<QRect> visibleDocks() const override;
    // The root window's size.
    std::optional<QRect> displayArea() const override;
    // Over a connection of its own to Qt's display (X11DockWatch); none without X11.
    std::unique_ptr<DockWatch> watchDocks() const override;

private:
    // A request of the user (source 2) about the window to the window manager, on Qt's own
    // connection after what Qt has sent for the window: window managers obey it without the checks
    // an application's own request meets.
    void askWindowManager(QWindow& window, const char* message, long first, long second) const;
    // Qt writes the window's override-redirect attribute anew with every change of its flags (the
    // field's window changes whether it takes the focus before it asks for the keyboard and as it
    // lets it go): the XWayland window manager would manage the mapped window from its next move
    // or resize on, and give it the keyboard.
    void keepUnmanaged(QWindow& window) const;

    // Follows what the window manager and Qt do to the windows once they are mapped.
    std::unique_ptr<OverlayWindowWatch> m_watch;
    bool m_unmanaged;
    // Only for unmanaged overlays.
    std::unique_ptr<X11KeyboardHold> m_keyboardHold;
    std::unique_ptr<X11OverlayStacking> m_stacking;
};

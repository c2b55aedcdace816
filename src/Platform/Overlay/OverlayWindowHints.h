#pragma once

class QWindow;

// Window-manager hints for overlay windows. On a platform other than X11 every call does nothing
// (and compositorRunning() answers true: the platform composites). Main thread only.
class OverlayWindowHints
{
public:
    OverlayWindowHints() = delete;

    // Puts the window on every workspace and out of task bars and pagers. Call before the first
    // show: window managers read these hints when the window is mapped.
    static void apply(QWindow& window);
    // Whether a compositing manager owns the screen's compositor selection, so per-pixel alpha works.
    static bool compositorRunning();
};

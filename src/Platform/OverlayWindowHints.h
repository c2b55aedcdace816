#pragma once

class QWindow;

// What overlay windows need of the window manager beyond Qt's window flags. Main thread only.
class OverlayWindowHints
{
public:
    virtual ~OverlayWindowHints() = default;

    // Puts the window on every workspace and out of task bars and pagers. Called before every
    // show: window managers read these hints when the window is mapped.
    virtual void apply(QWindow& window) const = 0;
    // Whether a compositing manager draws the screen, so per-pixel alpha works.
    virtual bool compositorRunning() const = 0;
};

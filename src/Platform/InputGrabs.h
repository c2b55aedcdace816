#pragma once

// Whether another client of the display holds the keyboard (or the pointer) grab: then synthetic
// keys (or clicks) go to that client, whichever window has the focus, and the window manager's
// active window says nothing of it. A popup menu holds one, of another application or of the one
// being typed into. Main thread.
class InputGrabs
{
public:
    enum class Holder
    {
        // Nobody: keys (clicks) go to the window that has the focus (is under the pointer).
        Nobody,
        // Another client holds it.
        Another,
        // It cannot be told here: no display, or a desktop the display server does not cover
        // whole (a Wayland session, whose native windows the X server never sees).
        Unknown,
    };

    virtual ~InputGrabs() = default;

    virtual Holder keyboard() = 0;
    // For clicks: the pointer grab.
    virtual Holder pointer() = 0;
};

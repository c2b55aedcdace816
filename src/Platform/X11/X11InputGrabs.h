#pragma once

#include "Platform/InputGrabs.h"

class X11Connection;

// Asks the X server whether another client holds the keyboard or the pointer grab by trying one of
// its own on the root window: "already grabbed" (or frozen by another client's grab) means another
// holds it; a grab that succeeds is let go of at once, and the server has handled the release
// before the answer comes back, so no key sent afterwards, on any connection, finds it. In a
// session the X server does not cover whole (Wayland: it sees XWayland's clients alone) a free
// grab is Unknown. Uses the connection on its thread (the main one).
class X11InputGrabs : public InputGrabs
{
public:
    X11InputGrabs(X11Connection& connection, bool wholeDesktop);

    Holder keyboard() override;
    Holder pointer() override;

private:
    Holder free() const { return m_wholeDesktop ? Holder::Nobody : Holder::Unknown; }

    X11Connection& m_connection;
    bool m_wholeDesktop;
};

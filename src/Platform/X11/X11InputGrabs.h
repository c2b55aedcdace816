#pragma once

#include "Platform/InputGrabs.h"
#include "X11Connection.h"

#include <QByteArray>

// Asks the X server whether another client holds the keyboard or the pointer grab by trying one of
// its own on the root window: "already grabbed" (or frozen by another client's grab) means another
// holds it; a grab that succeeds is let go of at once, and the server has handled the release
// before the answer comes back, so no key sent afterwards, on any connection, finds it. In a
// session the X server does not cover whole (Wayland: it sees XWayland's clients alone) a free
// grab is Unknown. Its connection is its own, opened at the first question and asked for no
// events, so its round trips never take the desktop watchers' events off their socket. Main
// thread.
class X11InputGrabs : public InputGrabs
{
public:
    // An empty display name means $DISPLAY.
    explicit X11InputGrabs(bool wholeDesktop, QByteArray displayName = {});

    Holder keyboard() override;
    Holder pointer() override;

private:
    Holder free();
    Holder unknown();

    X11Connection m_connection;
    bool m_wholeDesktop;
    bool m_toldUnknown = false;
};

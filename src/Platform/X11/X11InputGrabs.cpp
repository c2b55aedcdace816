#include "X11InputGrabs.h"

#include <X11/Xlib.h>

X11InputGrabs::X11InputGrabs(bool wholeDesktop, QByteArray displayName)
    : m_connection(std::move(displayName)), m_wholeDesktop(wholeDesktop)
{}

X11InputGrabs::Holder X11InputGrabs::keyboard()
{
    Display* display = m_connection.display();
    if (!display) {
        return Holder::Unknown;
    }
    const int status =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
        return free();
    }
    return status == AlreadyGrabbed || status == GrabFrozen ? Holder::Another : Holder::Unknown;
}

X11InputGrabs::Holder X11InputGrabs::pointer()
{
    Display* display = m_connection.display();
    if (!display) {
        return Holder::Unknown;
    }
    const int status = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync,
                                    GrabModeAsync, 0L, 0L, CurrentTime);
    if (status == GrabSuccess) {
        XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        return free();
    }
    return status == AlreadyGrabbed || status == GrabFrozen ? Holder::Another : Holder::Unknown;
}

#include "X11InputGrabs.h"

#include "Core/Base/LogCategory.h"

#include <X11/Xlib.h>

KESTRO_LOGGING_CATEGORY(lcInputGrabs, "InputRoad")

X11InputGrabs::X11InputGrabs(bool wholeDesktop, QByteArray displayName)
    : m_connection(std::move(displayName)), m_wholeDesktop(wholeDesktop)
{}

X11InputGrabs::Holder X11InputGrabs::keyboard()
{
    Display* display = m_connection.display();
    if (!display) {
        return unknown();
    }
    const int status =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
        return free();
    }
    return status == AlreadyGrabbed || status == GrabFrozen ? Holder::Another : unknown();
}

X11InputGrabs::Holder X11InputGrabs::pointer()
{
    Display* display = m_connection.display();
    if (!display) {
        return unknown();
    }
    const int status = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync,
                                    GrabModeAsync, 0L, 0L, CurrentTime);
    if (status == GrabSuccess) {
        XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        return free();
    }
    return status == AlreadyGrabbed || status == GrabFrozen ? Holder::Another : unknown();
}

X11InputGrabs::Holder X11InputGrabs::free()
{
    return m_wholeDesktop ? Holder::Nobody : unknown();
}

// Whether a grab can be seen is the session's to say, not the action's: it is told once.
X11InputGrabs::Holder X11InputGrabs::unknown()
{
    if (!m_toldUnknown) {
        m_toldUnknown = true;
        qCInfo(lcInputGrabs,
               "не видно, держит ли другое окно клавиатуру или мышь: ввод идёт в окно в фокусе");
    }
    return Holder::Unknown;
}

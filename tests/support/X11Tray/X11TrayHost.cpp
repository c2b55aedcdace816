/*
 * Plays the panel's side of the tray protocol on its own connection: start() takes the selection
 * and announces it, then dockedIcon() picks the icons' requests out of the event queue. Both use
 * the window and atoms made by the constructor, so isValid() must hold before either call.
 */
#include "X11TrayHost.h"

#include <X11/Xlib.h>

namespace {

constexpr long kRequestDock = 0;

} // namespace

X11TrayHost::X11TrayHost() : m_display(XOpenDisplay(nullptr))
{
    if (!m_display) {
        return;
    }
    // Never mapped: it only owns the selection and gives icons an address for their messages.
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    m_selection = XInternAtom(m_display, "_NET_SYSTEM_TRAY_S0", False);
    m_opcode = XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False);
    XSync(m_display, False);
}

X11TrayHost::~X11TrayHost()
{
    if (m_display) {
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
}

void X11TrayHost::start()
{
    XSetSelectionOwner(m_display, m_selection, m_window, CurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(m_display);
    event.xclient.message_type = XInternAtom(m_display, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = long(m_selection);
    event.xclient.data.l[2] = long(m_window);
    XSendEvent(m_display, DefaultRootWindow(m_display), False, StructureNotifyMask, &event);
    XSync(m_display, False);
}

// Does not wait: it handles only events that have already arrived, so a caller repeats it until a
// value appears.
std::optional<unsigned long> X11TrayHost::dockedIcon()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == m_opcode &&
            event.xclient.data.l[1] == kRequestDock) {
            m_docked = static_cast<unsigned long>(event.xclient.data.l[2]);
        }
    }
    return m_docked;
}

#include "X11Desktop.h"

#include "Platform/X11/X11ErrorTrap.h"

#include <algorithm>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

X11Desktop::X11Desktop() : m_display(XOpenDisplay(nullptr))
{
    if (!m_display) {
        return;
    }
    X11ErrorTrap::install();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    m_hasXTest = XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor);
}

X11Desktop::~X11Desktop()
{
    if (!m_display) {
        return;
    }
    for (const quint32 keycode : std::as_const(m_held)) {
        XTestFakeKeyEvent(m_display, keycode, False, CurrentTime);
    }
    XSync(m_display, False);
    XCloseDisplay(m_display);
}

QList<quint64> X11Desktop::windowsOf(qint64 pid) const
{
    QList<quint64> found;
    if (!m_display) {
        return found;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
        return found;
    }
    for (unsigned int i = 0; i < count; ++i) {
        if (windowPid(children[i]) == pid && isViewable(children[i])) {
            found.append(children[i]);
        }
    }
    XFree(children);
    std::stable_sort(found.begin(), found.end(),
                     [this](quint64 left, quint64 right) { return area(left) > area(right); });
    return found;
}

bool X11Desktop::isViewable(quint64 window) const
{
    XWindowAttributes attributes;
    X11ErrorTrap trap(m_display);
    const bool known = XGetWindowAttributes(m_display, window, &attributes) != 0;
    return known && !trap.failed() && attributes.map_state == IsViewable;
}

bool X11Desktop::focus(quint64 window)
{
    X11ErrorTrap trap(m_display);
    XRaiseWindow(m_display, window);
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    return !trap.failed() && focusedWindow() == window;
}

quint64 X11Desktop::focusedWindow() const
{
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focused, &revert);
    return focused;
}

quint32 X11Desktop::keycodeOf(quint64 keysym) const
{
    return XKeysymToKeycode(m_display, keysym);
}

void X11Desktop::press(quint32 keycode)
{
    XTestFakeKeyEvent(m_display, keycode, True, CurrentTime);
    XSync(m_display, False);
    m_held.insert(keycode);
}

void X11Desktop::release(quint32 keycode)
{
    XTestFakeKeyEvent(m_display, keycode, False, CurrentTime);
    XSync(m_display, False);
    m_held.remove(keycode);
}

void X11Desktop::tap(quint32 keycode)
{
    press(keycode);
    release(keycode);
}

std::optional<qint64> X11Desktop::windowPid(quint64 window) const
{
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    X11ErrorTrap trap(m_display);
    const int status = XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                          &format, &items, &remaining, &data);
    std::optional<qint64> pid;
    if (status == Success && !trap.failed() && type == XA_CARDINAL && format == 32 && items == 1 && data) {
        pid = qint64(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) {
        XFree(data);
    }
    return pid;
}

qint64 X11Desktop::area(quint64 window) const
{
    XWindowAttributes attributes;
    X11ErrorTrap trap(m_display);
    if (!XGetWindowAttributes(m_display, window, &attributes) || trap.failed()) {
        return 0;
    }
    return qint64(attributes.width) * attributes.height;
}

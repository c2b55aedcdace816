/*
 * Sends synthetic input and window manager properties to the X server over a connection separate
 * from the toolkit's. Input and window calls end in XSync, so the server has handled them on
 * return, though other clients may still have to read the resulting events. Key presses are also
 * remembered in a set, which the destructor uses to let go of what is still down. Apart from
 * isUsable() and display(), the methods need a usable display.
 */
#include "XTestDisplay.h"

#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#undef None
#undef Bool
#undef Status

namespace {

// X key codes are the Linux ones plus 8: the A key is 30 in Linux and 38 in X.
constexpr unsigned int kXkbOffset = 8;

} // namespace

XTestDisplay::XTestDisplay() : m_display(XOpenDisplay(nullptr))
{
    if (!m_display) {
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    m_hasXTest = XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor);
}

XTestDisplay::~XTestDisplay()
{
    if (!m_display) {
        return;
    }
    // Sends the events directly, since release() would remove entries from the set while it is
    // being walked.
    for (const quint16 keyCode : std::as_const(m_held)) {
        XTestFakeKeyEvent(m_display, keyCode + kXkbOffset, False, CurrentTime);
    }
    XSync(m_display, False);
    XCloseDisplay(m_display);
}

bool XTestDisplay::isUsable() const
{
    return m_display && m_hasXTest;
}

void XTestDisplay::press(quint16 keyCode)
{
    sendKey(keyCode, true);
    m_held.insert(keyCode);
}

void XTestDisplay::release(quint16 keyCode)
{
    sendKey(keyCode, false);
    // Once forgotten here, the key is not released again by the destructor.
    m_held.remove(keyCode);
}

void XTestDisplay::tap(quint16 keyCode)
{
    press(keyCode);
    release(keyCode);
}

void XTestDisplay::click(int x, int y)
{
    // Screen -1 means the screen the pointer is already on.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
}

void XTestDisplay::movePointer(int x, int y)
{
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XSync(m_display, False);
}

void XTestDisplay::pressButton()
{
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XSync(m_display, False);
}

void XTestDisplay::releaseButton()
{
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
}

quint64 XTestDisplay::openWindow(const QString& instance, const QString& className, qint64 pid)
{
    const Window window =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 100, 100, 0, 0, 0);
    // The class hint holds bare pointers into these arrays, so they must be named variables that
    // live until XSetClassHint returns.
    QByteArray instanceBytes = instance.toLocal8Bit();
    QByteArray classBytes = className.toLocal8Bit();
    XClassHint hint{instanceBytes.data(), classBytes.data()};
    XSetClassHint(m_display, window, &hint);
    // Xlib reads format 32 data as an array of long, which has 64 bits on 64-bit Linux, so the
    // value is widened to that type and not passed as a 32-bit integer.
    const unsigned long pidValue = static_cast<unsigned long>(pid);
    XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pidValue), 1);
    // Mapped last, so whoever reacts to the window appearing finds its class and process id
    // already set.
    XMapWindow(m_display, window);
    XSync(m_display, False);
    return window;
}

void XTestDisplay::closeWindow(quint64 window)
{
    XDestroyWindow(m_display, Window(window));
    XSync(m_display, False);
}

void XTestDisplay::setClientList(const QList<quint64>& windows)
{
    // Copied into longs for the same format 32 rule; an empty list leaves the property present
    // with no entries.
    std::vector<unsigned long> values(windows.cbegin(), windows.cend());
    XChangeProperty(m_display, DefaultRootWindow(m_display),
                    XInternAtom(m_display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
    XSync(m_display, False);
}

// Only the root property changes; the keyboard focus stays where it was.
void XTestDisplay::setActiveWindow(quint64 window)
{
    const unsigned long value = window;
    XChangeProperty(m_display, DefaultRootWindow(m_display),
                    XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(m_display, False);
}

void XTestDisplay::setFullScreen(quint64 window, bool fullScreen)
{
    // The order matters because the count picks the states: 2 writes both, 1 writes only the
    // first, so a window leaving full screen is still marked above.
    const Atom states[] = {XInternAtom(m_display, "_NET_WM_STATE_ABOVE", False),
                           XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False)};
    XChangeProperty(m_display, Window(window), XInternAtom(m_display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(states), fullScreen ? 2 : 1);
    XSync(m_display, False);
}

void XTestDisplay::sendKey(quint16 keyCode, bool down)
{
    XTestFakeKeyEvent(m_display, keyCode + kXkbOffset, down ? True : False, CurrentTime);
    XSync(m_display, False);
}

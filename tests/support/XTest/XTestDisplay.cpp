#include "XTestDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#undef None
#undef Bool
#undef Status

namespace {

constexpr unsigned int kXkbOffset = 8;

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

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
    m_hasXTest = XTestQueryExtension(asDisplay(m_display), &eventBase, &errorBase, &major, &minor);
}

XTestDisplay::~XTestDisplay()
{
    if (m_display) {
        XCloseDisplay(asDisplay(m_display));
    }
}

bool XTestDisplay::isUsable() const
{
    return m_display && m_hasXTest;
}

void XTestDisplay::press(quint16 keyCode)
{
    XTestFakeKeyEvent(asDisplay(m_display), keyCode + kXkbOffset, True, 0);
    XSync(asDisplay(m_display), False);
}

void XTestDisplay::release(quint16 keyCode)
{
    XTestFakeKeyEvent(asDisplay(m_display), keyCode + kXkbOffset, False, 0);
    XSync(asDisplay(m_display), False);
}

void XTestDisplay::tap(quint16 keyCode)
{
    press(keyCode);
    release(keyCode);
}

quint64 XTestDisplay::openWindow(const QString& instance, const QString& className, qint64 pid)
{
    Display* display = asDisplay(m_display);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    QByteArray instanceBytes = instance.toLocal8Bit();
    QByteArray classBytes = className.toLocal8Bit();
    XClassHint hint{instanceBytes.data(), classBytes.data()};
    XSetClassHint(display, window, &hint);
    const unsigned long pidValue = static_cast<unsigned long>(pid);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pidValue), 1);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

void XTestDisplay::closeWindow(quint64 window)
{
    XDestroyWindow(asDisplay(m_display), Window(window));
    XSync(asDisplay(m_display), False);
}

void XTestDisplay::setActiveWindow(quint64 window)
{
    Display* display = asDisplay(m_display);
    const unsigned long value = window;
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display, False);
}

void XTestDisplay::setFullScreen(quint64 window, bool fullScreen)
{
    Display* display = asDisplay(m_display);
    const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_ABOVE", False),
                           XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)};
    XChangeProperty(display, Window(window), XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(states), fullScreen ? 2 : 1);
    XSync(display, False);
}

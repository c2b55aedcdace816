/*
 * Opens a plain X11 window and reports whether a pointer button was pressed in it. The constructor
 * sets the properties before mapping the window, and the id is stored last, so it stays 0 if the
 * display could not be opened. takeClick() polls the connection's event queue.
 */
#include "ClickTarget.h"

#include <unistd.h>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

ClickTarget::ClickTarget(const QString& title) : m_display(XOpenDisplay(nullptr))
{
    if (!m_display) {
        return;
    }
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 200, 200, kWidth,
                                              kHeight, 0, 0, WhitePixel(m_display, DefaultScreen(m_display)));
    const QByteArray name = title.toUtf8();
    XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False),
                    XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.constData()), int(name.size()));
    XStoreName(m_display, window, name.constData());
    char instance[] = "click-target";
    char className[] = "ClickTarget";
    XClassHint hint{instance, className};
    XSetClassHint(m_display, window, &hint);
    // It takes the keyboard when the window manager gives it, as a document window does.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(m_display, window, &hints);
    // Xlib takes 32-bit property data as an array of long, even where long has 64 bits, so the pid
    // must be widened first.
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    // Selected before mapping, so a press is reported from the moment the window shows.
    XSelectInput(m_display, window, ButtonPressMask);
    XMapWindow(m_display, window);
    // Waits until the server has handled every request above, so other connections can use the
    // window's id once the constructor returns.
    XSync(m_display, False);
    m_window = window;
}

ClickTarget::~ClickTarget()
{
    if (m_display) {
        // Closing the connection also destroys the window created on it.
        XCloseDisplay(m_display);
    }
}

bool ClickTarget::takeClick()
{
    if (!m_display) {
        return false;
    }
    bool clicked = false;
    XEvent event;
    // Does not block, and empties the queue: three presses since the last call give one true, and
    // the next call gives false.
    while (XCheckWindowEvent(m_display, Window(m_window), ButtonPressMask, &event)) {
        clicked = true;
    }
    return clicked;
}

#include "Platform/Overlay/X11KeyboardHold.h"

#include "Core/Base/LogCategory.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {

KESTRO_LOGGING_CATEGORY(lcKeyboardHold, "KeyboardHold")

Display* qtDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

Atom activeWindowAtom(Display* display)
{
    return XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
}

} // namespace

X11KeyboardHold::X11KeyboardHold() = default;

X11KeyboardHold::~X11KeyboardHold()
{
    if (m_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    Display* display = qtDisplay();
    if (!display) {
        return;
    }
    if (m_holding) {
        XUngrabKeyboard(display, CurrentTime);
    }
    if (m_holder) {
        XDestroyWindow(display, m_holder);
    }
    if (m_colormap) {
        XFreeColormap(display, m_colormap);
    }
    XFlush(display);
}

void X11KeyboardHold::take(QWindow& window)
{
    Display* display = qtDisplay();
    if (!display) {
        return;
    }
    if (!m_holder) {
        m_holder = makeHolder();
    }
    XMapRaised(display, m_holder);
    // While a native window has the keyboard the window manager leaves the X focus on no window,
    // and a grab from there tells the grabbing window nothing: it would get the keys without
    // knowing itself active. From the focus that follows the pointer, which the window manager
    // lets a client set, the grab moves the focus to it.
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    const int grabbed = XGrabKeyboard(display, static_cast<Window>(window.winId()), False, GrabModeAsync,
                                      GrabModeAsync, CurrentTime);
    XFlush(display);
    if (grabbed != GrabSuccess) {
        qCWarning(lcKeyboardHold) << "The X keyboard cannot be grabbed for the window:" << grabbed;
    }
    qCInfo(lcKeyboardHold) << "The keyboard is held for the window past the window manager";
    m_held = static_cast<unsigned long>(window.winId());
    m_holding = true;
    watchActiveWindow();
}

void X11KeyboardHold::release()
{
    Display* display = qtDisplay();
    if (!m_holding || !display) {
        return;
    }
    m_holding = false;
    XUngrabKeyboard(display, CurrentTime);
    // A window of its own for each hold: mapped again soon after it was unmapped, one window may
    // not reach the compositor as mapped anew, and the compositor would not give it the keyboard.
    XDestroyWindow(display, m_holder);
    m_holder = 0;
    XFlush(display);
}

// Grabbing again what this client holds for the same window changes nothing; it fails once the
// server has ended the grab.
bool X11KeyboardHold::holds(QWindow& window) const
{
    Display* display = qtDisplay();
    const auto id = static_cast<unsigned long>(window.winId());
    if (!display || !m_holding || m_held != id) {
        return false;
    }
    return XGrabKeyboard(display, id, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
}

bool X11KeyboardHold::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_holding || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        Display* display = qtDisplay();
        if (display && change->window == DefaultRootWindow(display) &&
            change->atom == activeWindowAtom(display)) {
            qCInfo(lcKeyboardHold) << "Another X window got the keyboard: the hold ends";
            release();
        }
        break;
    }
    case XCB_LEAVE_NOTIFY: {
        // Into a window of its own, or a popup of the application grabbing the pointer, the
        // pointer has not left.
        const auto* leave = reinterpret_cast<const xcb_leave_notify_event_t*>(event);
        if (leave->event == m_held && leave->mode == XCB_NOTIFY_MODE_NORMAL &&
            leave->detail != XCB_NOTIFY_DETAIL_INFERIOR) {
            qCInfo(lcKeyboardHold) << "The pointer left the window: the hold ends";
            release();
        }
        break;
    }
    default:
        break;
    }
    // Qt handles every event as it would without the hold.
    return false;
}

unsigned long X11KeyboardHold::makeHolder()
{
    Display* display = qtDisplay();
    const Window root = DefaultRootWindow(display);
    XVisualInfo visual{};
    const bool translucent = XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &visual) != 0;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    unsigned long mask = CWOverrideRedirect | CWBackPixel | CWBorderPixel;
    if (translucent) {
        if (!m_colormap) {
            m_colormap = XCreateColormap(display, root, visual.visual, AllocNone);
        }
        attributes.colormap = m_colormap;
        mask |= CWColormap;
    }
    const Window holder =
        XCreateWindow(display, root, 0, 0, 1, 1, 0, translucent ? 32 : CopyFromParent, InputOutput,
                      translucent ? visual.visual : CopyFromParent, mask, &attributes);
    // It takes no click: they reach whatever is under it.
    XShapeCombineRectangles(display, holder, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, holder, &hints);
    return holder;
}

// Qt's connection may watch the root window's properties already: its events are added to, not
// replaced.
void X11KeyboardHold::watchActiveWindow()
{
    if (m_installed) {
        return;
    }
    Display* display = qtDisplay();
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, root, &attributes)) {
        XSelectInput(display, root, attributes.your_event_mask | PropertyChangeMask);
    }
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_installed = true;
    }
}

#include "Platform/Overlay/OverlayWindowWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace {

Display* x11Display()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace

OverlayWindowWatch::OverlayWindowWatch() = default;

OverlayWindowWatch::~OverlayWindowWatch()
{
    if (m_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void OverlayWindowWatch::watch(QWindow& window)
{
    if (!m_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_installed = true;
    }
    m_windows.insert(static_cast<unsigned long>(window.winId()), &window);
}

bool OverlayWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: {
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        reparented(reparent->window, reparent->parent);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->state == XCB_PROPERTY_NEW_VALUE) {
            propertyChanged(change->window, change->atom);
        }
        break;
    }
    default:
        break;
    }
    // Qt handles every event as it would without the watch.
    return false;
}

QWindow* OverlayWindowWatch::watched(unsigned long window)
{
    const auto found = m_windows.constFind(window);
    if (found == m_windows.cend()) {
        return nullptr;
    }
    QWindow* qtWindow = found->data();
    // A window destroyed and made anew may come back under another id, and another window may
    // get this one.
    if (!qtWindow || static_cast<unsigned long>(qtWindow->winId()) != window) {
        m_windows.remove(window);
        return nullptr;
    }
    return qtWindow;
}

void OverlayWindowWatch::reparented(unsigned long window, unsigned long parent)
{
    QWindow* qtWindow = watched(window);
    Display* display = x11Display();
    // Back on the root when the window manager lets the window go: the root is left as it is.
    if (!qtWindow || !display || parent == DefaultRootWindow(display) ||
        !qtWindow->flags().testFlag(Qt::WindowTransparentForInput)) {
        return;
    }
    XShapeCombineRectangles(display, parent, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XFlush(display);
}

void OverlayWindowWatch::propertyChanged(unsigned long window, unsigned long property)
{
    Display* display = x11Display();
    if (property != XA_WM_TRANSIENT_FOR || !display || !watched(window)) {
        return;
    }
    XDeleteProperty(display, window, XA_WM_TRANSIENT_FOR);
    XFlush(display);
}

#include "Platform/Overlay/X11OverlayWindowHints.h"

#include "Platform/Overlay/OverlayWindowWatch.h"
#include "Platform/Overlay/X11DockWatch.h"
#include "Platform/Overlay/X11KeyboardHold.h"
#include "Platform/Overlay/X11OverlayStacking.h"
#include "Platform/X11/X11PropertyBatch.h"

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

Display* x11Display()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

// The 32-bit items of a window property of the given type; empty when it is absent.
std::vector<unsigned long> longs(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count,
                           &remaining, &data) != Success ||
        !data) {
        return {};
    }
    std::vector<unsigned long> items;
    if (actualType == type && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    XFree(data);
    return items;
}

} // namespace

X11OverlayWindowHints::X11OverlayWindowHints(bool unmanaged)
    : m_watch(std::make_unique<OverlayWindowWatch>()), m_unmanaged(unmanaged),
      m_keyboardHold(unmanaged ? std::make_unique<X11KeyboardHold>() : nullptr)
{
    if (Display* display = x11Display(); unmanaged && display) {
        m_stacking = X11OverlayStacking::open(DisplayString(display));
    }
}

X11OverlayWindowHints::~X11OverlayWindowHints() = default;

void X11OverlayWindowHints::apply(QWindow& window) const
{
    Display* display = x11Display();
    if (!display) {
        return;
    }
    m_watch->watch(window);
    const auto id = static_cast<Window>(window.winId());
    if (m_unmanaged) {
        keepUnmanaged(window);
    }
    if (m_stacking) {
        m_stacking->keep(id);
    }
    // All workspaces, in the EWMH sense.
    const long allDesktops = 0xFFFFFFFF;
    XChangeProperty(display, id, atom(display, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    // Qt merges its own states (above) into whatever the property holds when it maps the window.
    const std::array<Atom, 3> states{atom(display, "_NET_WM_STATE_STICKY"),
                                     atom(display, "_NET_WM_STATE_SKIP_TASKBAR"),
                                     atom(display, "_NET_WM_STATE_SKIP_PAGER")};
    XChangeProperty(display, id, atom(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
    // Qt gives a window that stops letting clicks through an input area of the size it has at
    // that moment, and keeps it when the window grows: a capsule that widens from the dictation's
    // width to the meeting's would let the clicks on its stop button through. Back to the default,
    // the input area is the window's whole shape at any size.
    if (!window.flags().testFlag(Qt::WindowTransparentForInput)) {
        XShapeCombineMask(display, id, ShapeInput, 0, 0, None, ShapeSet);
    }
    XFlush(display);
}

void X11OverlayWindowHints::activate(QWindow& window) const
{
    if (!x11Display()) {
        window.requestActivate();
        return;
    }
    if (m_keyboardHold) {
        keepUnmanaged(window);
        m_keyboardHold->take(window);
        return;
    }
    askWindowManager(window, "_NET_ACTIVE_WINDOW", CurrentTime, None);
}

bool X11OverlayWindowHints::releaseKeyboard(QWindow& window) const
{
    if (!m_keyboardHold || !x11Display()) {
        return false;
    }
    keepUnmanaged(window);
    m_keyboardHold->release();
    return true;
}

bool X11OverlayWindowHints::holdsKeyboard(QWindow& window) const
{
    return m_keyboardHold && x11Display() && m_keyboardHold->holds(window);
}

void X11OverlayWindowHints::keepUnmanaged(QWindow& window) const
{
    Display* display = x11Display();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, static_cast<Window>(window.winId()), CWOverrideRedirect, &attributes);
    XFlush(display);
}

void X11OverlayWindowHints::raise(QWindow& window) const
{
    if (!x11Display()) {
        window.raise();
        return;
    }
    Display* display = x11Display();
    const Atom restack = atom(display, "_NET_RESTACK_WINDOW");
    const std::vector<unsigned long> supported =
        longs(display, DefaultRootWindow(display), atom(display, "_NET_SUPPORTED"), XA_ATOM);
    if (std::find(supported.begin(), supported.end(), restack) != supported.end()) {
        // No sibling: above every window of its layer.
        askWindowManager(window, "_NET_RESTACK_WINDOW", None, Above);
        return;
    }
    // A window manager without it (xfwm4) takes the window's own request to be raised.
    XRaiseWindow(display, static_cast<Window>(window.winId()));
    XFlush(display);
}

void X11OverlayWindowHints::askWindowManager(QWindow& window, const char* message, long first,
                                             long second) const
{
    Display* display = x11Display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window.winId());
    event.xclient.message_type = atom(display, message);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = first;
    event.xclient.data.l[2] = second;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

bool X11OverlayWindowHints::compositorRunning() const
{
    Display* display = x11Display();
    if (!display) {
        return true;
    }
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, atom(display, selection.constData())) != None;
}

QList<QRect> X11OverlayWindowHints::visibleDocks() const
{
    Display* display = x11Display();
    if (!display) {
        return {};
    }
    const Window root = DefaultRootWindow(display);
    const Atom dock = atom(display, "_NET_WM_WINDOW_TYPE_DOCK");
    const qreal ratio = qGuiApp->devicePixelRatio();
    QList<QRect> docks;
    // Every client's type is asked for before the first answer: one wait for the server, not one a
    // window. A window that goes away meanwhile fails its requests, which read as no type here and
    // which Qt's error handler ignores below.
    const std::vector<unsigned long> clients =
        longs(display, root, atom(display, "_NET_CLIENT_LIST"), XA_WINDOW);
    X11PropertyBatch batch(display);
    std::vector<int> typeReads;
    typeReads.reserve(clients.size());
    for (const unsigned long client : clients) {
        typeReads.push_back(batch.add(client, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 64));
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const unsigned long client = clients[i];
        const std::vector<unsigned long> types = batch.take(typeReads[i]).cardinals();
        if (std::find(types.begin(), types.end(), dock) == types.end()) {
            continue;
        }
        XWindowAttributes attributes{};
        Window child = None;
        int x = 0;
        int y = 0;
        if (!XGetWindowAttributes(display, client, &attributes) || attributes.map_state != IsViewable ||
            !XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child)) {
            continue;
        }
        docks.append(QRectF(x / ratio, y / ratio, attributes.width / ratio, attributes.height / ratio)
                         .toAlignedRect());
    }
    return docks;
}

std::optional<QRect> X11OverlayWindowHints::displayArea() const
{
    Display* display = x11Display();
    if (!display) {
        return std::nullopt;
    }
    XWindowAttributes root{};
    if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root)) {
        return std::nullopt;
    }
    const qreal ratio = qGuiApp->devicePixelRatio();
    return QRectF(0, 0, root.width / ratio, root.height / ratio).toAlignedRect();
}

std::unique_ptr<DockWatch> X11OverlayWindowHints::watchDocks() const
{
    Display* display = x11Display();
    if (!display) {
        return nullptr;
    }
    return X11DockWatch::open(DisplayString(display));
}

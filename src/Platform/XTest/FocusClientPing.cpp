#include "Platform/XTest/FocusClientPing.h"

#include "Platform/X11/X11ErrorTrap.h"
#include "Platform/X11/X11OnDemandConnection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace {

// A window a focus is looked for the protocol in at most this many levels up.
constexpr int kDepth = 16;

// The events the root window's structure and the answers bring this connection.
Bool isRootEvent(Display*, XEvent* event, XPointer root)
{
    if (event->xany.window != *reinterpret_cast<const Window*>(root)) {
        return False;
    }
    switch (event->type) {
    case ClientMessage:
    case CreateNotify:
    case DestroyNotify:
    case UnmapNotify:
    case MapNotify:
    case ReparentNotify:
    case ConfigureNotify:
    case GravityNotify:
    case CirculateNotify:
        return True;
    default:
        return False;
    }
}

} // namespace

FocusClientPing::FocusClientPing(const X11OnDemandConnection& connection) : m_connection(connection) {}

FocusClientPing::~FocusClientPing()
{
    forget();
}

std::uint32_t FocusClientPing::ping()
{
    Display* display = m_connection.display();
    if (!display) {
        return 0;
    }
    X11ErrorTrap::install();
    if (m_pingAtom == 0) {
        m_pingAtom = XInternAtom(display, "_NET_WM_PING", False);
        m_protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) {
        return 0;
    }
    const Window target = pingedWindow(focus);
    if (target == 0) {
        return 0;
    }
    listen(true);
    ++m_last;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = m_protocolsAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(m_pingAtom);
    event.xclient.data.l[1] = long(m_last);
    event.xclient.data.l[2] = long(target);
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    m_pending.append({m_last, target});
    return m_last;
}

bool FocusClientPing::answered(std::uint32_t ping)
{
    if (ping == 0) {
        return true;
    }
    takeAnswers();
    return std::none_of(m_pending.cbegin(), m_pending.cend(),
                        [ping](const Pending& pending) { return pending.number == ping; });
}

void FocusClientPing::forget()
{
    m_pending.clear();
    listen(false);
}

// The focus may be on a window inside the application's top-level one, which takes the pings.
unsigned long FocusClientPing::pingedWindow(unsigned long focus)
{
    if (focus == m_focus) {
        return m_target;
    }
    Display* display = m_connection.display();
    const X11ErrorTrap trap(display);
    Window window = focus;
    for (int depth = 0; depth < kDepth && window != 0 && !takesPings(window); ++depth) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
            return 0;
        }
        if (children) {
            XFree(children);
        }
        window = parent == root ? 0 : parent;
    }
    if (trap.failed()) {
        return 0;
    }
    m_focus = focus;
    m_target = window;
    return window;
}

bool FocusClientPing::takesPings(unsigned long window)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(m_connection.display(), window, &protocols, &count)) {
        return false;
    }
    const bool takes = std::find(protocols, protocols + count, m_pingAtom) != protocols + count;
    XFree(protocols);
    return takes;
}

// A client answers its pings in order: an answer answers the earlier pings to its window too.
void FocusClientPing::takeAnswers()
{
    if (!m_listening) {
        return;
    }
    Display* display = m_connection.display();
    Window root = DefaultRootWindow(display);
    XEvent event;
    while (XCheckIfEvent(display, &event, isRootEvent, reinterpret_cast<XPointer>(&root))) {
        if (event.type != ClientMessage || event.xclient.message_type != m_protocolsAtom ||
            event.xclient.format != 32 || static_cast<unsigned long>(event.xclient.data.l[0]) != m_pingAtom) {
            continue;
        }
        const auto number = static_cast<std::uint32_t>(event.xclient.data.l[1]);
        const auto window = static_cast<unsigned long>(event.xclient.data.l[2]);
        m_pending.removeIf(
            [&](const Pending& pending) { return pending.window == window && pending.number <= number; });
    }
    if (m_pending.isEmpty()) {
        listen(false);
    }
}

void FocusClientPing::listen(bool on)
{
    Display* display = m_connection.display();
    if (on == m_listening || !display) {
        return;
    }
    m_listening = on;
    // The protocol has the answer sent for the root window's substructure events; Qt sends it for
    // its structure events.
    XSelectInput(display, DefaultRootWindow(display),
                 on ? SubstructureNotifyMask | StructureNotifyMask : NoEventMask);
    if (on) {
        return;
    }
    // What came meanwhile would wait on the connection for nobody.
    Window root = DefaultRootWindow(display);
    XEvent event;
    while (XCheckIfEvent(display, &event, isRootEvent, reinterpret_cast<XPointer>(&root))) {
    }
}

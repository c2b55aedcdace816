/*
 * Queries and steers the windows of an X11 display through raw Xlib calls: it finds windows by
 * process or title, reads their geometry, titles and stacking, and moves focus. The free functions
 * at the top turn server replies into optionals or lists, and the class methods build on them.
 * Windows belong to other clients and can vanish between two requests, so calls that name one
 * mostly run under an X11ErrorTrap and report failure as an empty result. Nothing is cached, so
 * every answer is a fresh snapshot and two successive calls may disagree.
 */
#include "X11Desktop.h"

#include "Platform/X11/X11ErrorTrap.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <utility>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A window listed a moment ago may already be destroyed. The trap is checked besides the return
// value, so such a window gives nullopt.
std::optional<XWindowAttributes> attributesOf(Display* display, Window window)
{
    XWindowAttributes attributes;
    X11ErrorTrap trap(display);
    if (!XGetWindowAttributes(display, window, &attributes) || trap.failed()) {
        return std::nullopt;
    }
    return attributes;
}

// The window's area while it is viewable.
std::optional<qint64> viewableArea(Display* display, Window window)
{
    const std::optional<XWindowAttributes> attributes = attributesOf(display, window);
    if (!attributes || attributes->map_state != IsViewable) {
        return std::nullopt;
    }
    // Widening before the multiplication keeps the product out of int range limits.
    return qint64(attributes->width) * attributes->height;
}

// A window property of the given type and format: its items' bytes, none when the window has no such
// property (or went away).
struct PropertyItems
{
    QByteArray bytes;
    unsigned long count = 0;
};

// The length counts 32-bit units whatever the item format, so 1024 allows 4096 bytes of text, and
// a longer property is cut there. A present but empty property can come back with a count of 0,
// which is why callers check the count or loop over it.
std::optional<PropertyItems> readProperty(Display* display, Window window, Atom property, Atom wanted,
                                          int wantedFormat, long length)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    X11ErrorTrap trap(display);
    const int status = XGetWindowProperty(display, window, property, 0, length, False, wanted, &type, &format,
                                          &items, &remaining, &data);
    std::optional<PropertyItems> read;
    if (status == Success && !trap.failed() && type == wanted && format == wantedFormat && data) {
        // Xlib hands 32-bit items as longs.
        const qsizetype itemSize = format == 32 ? qsizetype(sizeof(long)) : format / 8;
        // The bytes are copied so that Xlib's buffer can be freed below. On a platform with 8-byte
        // longs, three 32-bit items occupy 24 bytes here, and readers must step through them as
        // unsigned long.
        read = PropertyItems{QByteArray(reinterpret_cast<const char*>(data), qsizetype(items) * itemSize),
                             items};
    }
    // Freed outside the success branch, because a buffer may also arrive with a type or format
    // that was rejected.
    if (data) {
        XFree(data);
    }
    return read;
}

// A missing property, a wrong type and an empty value all yield nullopt, so a window without a pid
// never compares equal to a requested one.
std::optional<qint64> windowPid(Display* display, Window window, Atom pidAtom)
{
    const std::optional<PropertyItems> read = readProperty(display, window, pidAtom, XA_CARDINAL, 32, 1);
    if (!read || read->count != 1) {
        return std::nullopt;
    }
    return qint64(*reinterpret_cast<const unsigned long*>(read->bytes.constData()));
}

// The windows of a window property of type WINDOW, such as the root's _NET_CLIENT_LIST.
QList<Window> windowList(Display* display, Window window, const char* property)
{
    const std::optional<PropertyItems> read =
        readProperty(display, window, XInternAtom(display, property, False), XA_WINDOW, 32, 4096);
    QList<Window> windows;
    if (!read) {
        return windows;
    }
    const auto* ids = reinterpret_cast<const unsigned long*>(read->bytes.constData());
    for (unsigned long index = 0; index < read->count; ++index) {
        windows.append(Window(ids[index]));
    }
    return windows;
}

// The root's children and, under a reparenting window manager, the client windows it manages.
QList<Window> topLevelWindows(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Reparented clients are children of their frames, so the root's children do not include them.
    // With no window manager this list is empty and the tree query below supplies the windows.
    // Those present in both are added once.
    QList<Window> windows = windowList(display, DefaultRootWindow(display), "_NET_CLIENT_LIST");
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (!windows.contains(children[i])) {
                windows.append(children[i]);
            }
        }
        XFree(children);
    }
    return windows;
}

} // namespace

// A missing display is tolerated here: the object still exists, and windowsOf, managedWindows,
// hasWindowManager and activeWindow then answer empty, false or 0. The other methods need an open
// display.
X11Desktop::X11Desktop()
{
    if (m_x.display()) {
        X11ErrorTrap::install();
    }
}

// Returns the viewable windows of the process, largest first, so the main window normally precedes
// small helpers: 800x600 gives 480000 and sorts ahead of a 1x1 window with 1. The stable sort
// keeps equal areas in the order they were found.
QList<quint64> X11Desktop::windowsOf(qint64 pid) const
{
    Display* display = m_x.display();
    if (!display) {
        return {};
    }
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    // Each window with its area.
    QList<std::pair<quint64, qint64>> found;
    for (const Window window : topLevelWindows(display)) {
        if (windowPid(display, window, pidAtom) != pid) {
            continue;
        }
        if (const std::optional<qint64> area = viewableArea(display, window)) {
            found.append({window, *area});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& left, const auto& right) { return left.second > right.second; });
    QList<quint64> windows;
    for (const auto& sized : std::as_const(found)) {
        windows.append(sized.first);
    }
    return windows;
}

bool X11Desktop::isViewable(quint64 window) const
{
    const std::optional<XWindowAttributes> attributes = attributesOf(m_x.display(), window);
    return attributes && attributes->map_state == IsViewable;
}

// Setting focus on a window that is not viewable is an X error, which the trap catches. Even
// without an error the result is confirmed by asking the server who holds the focus now.
bool X11Desktop::focus(quint64 window)
{
    Display* display = m_x.display();
    X11ErrorTrap trap(display);
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    return !trap.failed() && focusedWindow() == window;
}

// X may also report None (0) or PointerRoot (1), which are not window ids.
quint64 X11Desktop::focusedWindow() const
{
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(m_x.display(), &focused, &revert);
    return focused;
}

// The chain starts with the root, so it is never empty and its last entry is the innermost window.
quint64 X11Desktop::windowUnderPointer() const
{
    return windowsUnderPointer().constLast();
}

bool X11Desktop::pointerIsWithin(quint64 window) const
{
    return windowsUnderPointer().contains(window);
}

// The root and every window below it that holds the pointer, outermost first.
QList<quint64> X11Desktop::windowsUnderPointer() const
{
    Display* display = m_x.display();
    Window window = DefaultRootWindow(display);
    QList<quint64> chain{window};
    // Each query names the child of the current window that contains the pointer, so the loop
    // descends one level at a time, for example root, frame, client. It ends when there is no
    // child, when the pointer is on another screen, or when the window has gone, and keeps what
    // was gathered so far.
    for (;;) {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int mask = 0;
        X11ErrorTrap trap(display);
        if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) || trap.failed() ||
            child == None) {
            return chain;
        }
        window = child;
        chain.append(window);
    }
}

QList<X11Desktop::Managed> X11Desktop::desktopParts() const
{
    return managedWindows(true);
}

// Titles need not be unique; the first match in client list order wins. Docks and desktop windows
// are searched too.
std::optional<X11Desktop::Managed> X11Desktop::managedWindowTitled(const QString& title) const
{
    for (const Managed& window : managedWindows(false)) {
        if (window.title == title) {
            return window;
        }
    }
    return std::nullopt;
}

// Walks only the window manager's client list, so unmanaged windows such as popups do not appear.
// With desktopPartsOnly false, docks and desktop windows are included along with the rest.
QList<X11Desktop::Managed> X11Desktop::managedWindows(bool desktopPartsOnly) const
{
    Display* display = m_x.display();
    if (!display) {
        return {};
    }
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom parts[] = {XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False),
                          XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False)};
    QList<Managed> found;
    for (const Window window : windowList(display, DefaultRootWindow(display), "_NET_CLIENT_LIST")) {
        const std::optional<PropertyItems> types = readProperty(display, window, typeAtom, XA_ATOM, 32, 16);
        bool part = false;
        // A window may list several types in order of preference; one dock or desktop entry among
        // them is enough.
        for (unsigned long index = 0; types && index < types->count; ++index) {
            const Atom type = reinterpret_cast<const unsigned long*>(types->bytes.constData())[index];
            part = part || std::find(std::begin(parts), std::end(parts), type) != std::end(parts);
        }
        if (desktopPartsOnly && !part) {
            continue;
        }
        Managed managed;
        managed.id = window;
        managed.pid = windowPid(display, window, XInternAtom(display, "_NET_WM_PID", False)).value_or(0);
        const std::optional<PropertyItems> names =
            readProperty(display, window, XA_WM_CLASS, XA_STRING, 8, 1024);
        // WM_CLASS holds two null-terminated strings, instance then class. Section 1 picks the
        // second: "xterm\0XTerm\0" gives "XTerm".
        managed.className =
            names ? QString::fromLatin1(names->bytes).section(QLatin1Char('\0'), 1, 1) : QString();
        managed.title = shownTitle(window);
        found.append(managed);
    }
    return found;
}

bool X11Desktop::hasWindowManager() const
{
    Display* display = m_x.display();
    return display && !windowList(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK").isEmpty();
}

// Only asks: the window manager decides and acts later, so callers have to watch activeWindow()
// for the outcome. In contrast, focus() sets the input focus directly.
void X11Desktop::requestActivation(quint64 window)
{
    Display* display = m_x.display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    // Source 2: a pager or taskbar, which the window manager obeys without focus-stealing checks.
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    X11ErrorTrap trap(display);
    // The message goes to the root with the substructure masks because that is where a window
    // manager listens for such requests.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // No reply is awaited, so without the flush the event could stay in Xlib's output buffer.
    XFlush(display);
}

quint64 X11Desktop::activeWindow() const
{
    Display* display = m_x.display();
    return display ? windowList(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW").value(0) : 0;
}

std::optional<QRect> X11Desktop::geometry(quint64 window) const
{
    Display* display = m_x.display();
    const std::optional<XWindowAttributes> attributes = attributesOf(display, window);
    if (!attributes || attributes->map_state != IsViewable) {
        return std::nullopt;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    X11ErrorTrap trap(display);
    // The attributes' x and y are relative to the parent, which may be a frame, so the origin is
    // translated to root coordinates. With borderless windows, a client at (4, 24) in a frame at
    // (100, 50) yields (104, 74).
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) ||
        trap.failed()) {
        return std::nullopt;
    }
    return QRect(x, y, attributes->width, attributes->height);
}

QString X11Desktop::shownTitle(quint64 window) const
{
    Display* display = m_x.display();
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // The visible name comes first because a window manager sets it when it displays something
    // other than the requested title, such as a numbered duplicate. An empty value falls through
    // to the next property.
    for (const char* property : {"_NET_WM_VISIBLE_NAME", "_NET_WM_NAME"}) {
        const std::optional<PropertyItems> read =
            readProperty(display, window, XInternAtom(display, property, False), utf8, 8, 1024);
        if (read && !read->bytes.isEmpty()) {
            return QString::fromUtf8(read->bytes);
        }
    }
    return {};
}

// The index counts from the bottom, since XQueryTree lists children bottom to top: with children
// A, B, C, a window inside B gets 1 and C is above it. Positions are comparable only while the
// stack is unchanged.
std::optional<int> X11Desktop::stackingPosition(quint64 window) const
{
    Display* display = m_x.display();
    const Window root = DefaultRootWindow(display);
    // Up to the root's child that holds the window.
    Window topLevel = window;
    for (;;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        X11ErrorTrap trap(display);
        if (!XQueryTree(display, topLevel, &rootReturn, &parent, &children, &count) || trap.failed()) {
            return std::nullopt;
        }
        if (children) {
            XFree(children);
        }
        // A parent of 0 means the walk began at the root itself; it is not among its own children,
        // so the result is then nullopt.
        if (parent == root || parent == 0) {
            break;
        }
        topLevel = parent;
    }
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        return std::nullopt;
    }
    std::optional<int> position;
    for (unsigned int index = 0; index < count; ++index) {
        if (children[index] == topLevel) {
            position = int(index);
        }
    }
    if (children) {
        XFree(children);
    }
    return position;
}

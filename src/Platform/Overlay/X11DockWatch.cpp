/*
 * Turns X events about docks into docksChanged(). The constructor selects the root's events, takes
 * up the docks present and then leaves the connection's socket to a notifier that calls
 * processEvents(). That drains the queue, lets isDockEvent() judge the events and has
 * followDocks() read the managed windows again when their list changed. m_docks ties the two
 * together: followDocks() replaces it, isDockEvent() matches events against it.
 */
#include "Platform/Overlay/X11DockWatch.h"

#include "Platform/X11/X11ErrorTrap.h"
#include "Platform/X11/X11Property.h"

#include <QSocketNotifier>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace {

constexpr long kMaxClients = 4096;
// On the root too, whose own structure notices are its resizes.
constexpr long kDockMask = StructureNotifyMask | PropertyChangeMask;

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

bool contains(const std::vector<unsigned long>& windows, unsigned long window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

} // namespace

std::unique_ptr<X11DockWatch> X11DockWatch::open(const QByteArray& displayName)
{
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display) {
        return nullptr;
    }
    // Installed before the constructor sends requests: Xlib's default handler ends the process on
    // an error, and a window may vanish while followDocks() asks about it.
    X11ErrorTrap::install();
    return std::unique_ptr<X11DockWatch>(new X11DockWatch(display));
}

X11DockWatch::X11DockWatch(void* display) : m_display(display)
{
    // Selected before the first reading of the list, so a change in between still arrives as an
    // event. Event masks are kept per client: what Qt's connection selected on the root stays as
    // it is.
    XSelectInput(asDisplay(display), DefaultRootWindow(asDisplay(display)), kDockMask);
    followDocks();
    XFlush(asDisplay(display));
    m_notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(asDisplay(display)), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11DockWatch::processEvents);
}

X11DockWatch::~X11DockWatch()
{
    // The notifier goes first, since XCloseDisplay() closes the descriptor it watches.
    m_notifier.reset();
    XCloseDisplay(asDisplay(m_display));
}

void X11DockWatch::processEvents()
{
    Display* display = asDisplay(m_display);
    const Window root = DefaultRootWindow(display);
    const Atom clientList = atom(display, "_NET_CLIENT_LIST");
    bool changed = false;
    // Following new docks reads their types, which may pull later events into Xlib's queue without
    // the socket becoming readable again, so drain until nothing is left behind.
    do {
        bool listChanged = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const bool rootList = event.type == PropertyNotify && event.xproperty.window == root &&
                                  event.xproperty.atom == clientList;
            listChanged = listChanged || rootList;
            // Judged against m_docks as it was before followDocks() runs, so the end of a dock
            // still counts when the same batch also holds the list change that drops it.
            changed = changed || rootList || isDockEvent(&event);
        }
        // Once for a drained batch: three list changes in a row cost one reading, which gets the
        // latest list anyway.
        if (listChanged) {
            followDocks();
        }
    } while (XEventsQueued(display, QueuedAlready) > 0);
    if (changed) {
        Q_EMIT docksChanged();
    }
}

bool X11DockWatch::isDockEvent(const void* message) const
{
    Display* display = asDisplay(m_display);
    const auto& event = *static_cast<const XEvent*>(message);
    switch (event.type) {
    case ConfigureNotify:
        // With StructureNotifyMask the window an event is reported on is the window that changed,
        // so xany.window identifies the dock or the root.
        return event.xany.window == DefaultRootWindow(display) || contains(m_docks, event.xany.window);
    case MapNotify:
    case UnmapNotify:
    case DestroyNotify:
        return contains(m_docks, event.xany.window);
    case PropertyNotify:
        break;
    default:
        return false;
    }
    const Atom property = event.xproperty.atom;
    // _NET_CLIENT_LIST is not tested here: processEvents() checks it itself, because that change
    // also calls for followDocks().
    if (event.xproperty.window == DefaultRootWindow(display)) {
        return property == atom(display, "_NET_CLIENT_LIST_STACKING") ||
               property == atom(display, "_NET_WORKAREA");
    }
    return contains(m_docks, event.xproperty.window) &&
           (property == atom(display, "_NET_WM_STRUT_PARTIAL") ||
            property == atom(display, "_NET_WM_STRUT") || property == atom(display, "_NET_WM_WINDOW_TYPE"));
}

// A window that is gone by the time it is asked about fails its requests harmlessly: the error
// handler records the error and the window is simply not a dock.
void X11DockWatch::followDocks()
{
    Display* display = asDisplay(m_display);
    const Atom windowType = atom(display, "_NET_WM_WINDOW_TYPE");
    const Atom dockType = atom(display, "_NET_WM_WINDOW_TYPE_DOCK");
    const std::vector<unsigned long> clients =
        X11Property::read(display, DefaultRootWindow(display), atom(display, "_NET_CLIENT_LIST"), XA_WINDOW,
                          kMaxClients)
            .cardinals();
    std::vector<unsigned long> docks;
    for (const unsigned long client : clients) {
        const std::vector<unsigned long> types =
            X11Property::read(display, client, windowType, XA_ATOM, 64).cardinals();
        // The type property is a list, and the dock type counts at any place in it.
        if (contains(types, dockType)) {
            docks.push_back(client);
        }
    }
    // Only the differences are sent to the server: with A and B followed and B and C found, C gets
    // the mask, A loses it and B is left alone.
    for (const unsigned long dock : docks) {
        if (!contains(m_docks, dock)) {
            XSelectInput(display, dock, kDockMask);
        }
    }
    for (const unsigned long dock : m_docks) {
        if (!contains(docks, dock)) {
            XSelectInput(display, dock, NoEventMask);
        }
    }
    // Replaced last, as both loops above compare with the old set.
    m_docks = std::move(docks);
}

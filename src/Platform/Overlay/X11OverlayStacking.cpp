/*
 * Watches the root's child windows and puts covered overlays back on top. keep() registers an
 * overlay, follow() tracks in m_shown which ones are mapped and tells whether an event may have
 * covered one, and processEvents() drains the queue before it calls restack(). Events serve only
 * as triggers: restack() asks the server for the present order instead of keeping a copy of it.
 */
#include "Platform/Overlay/X11OverlayStacking.h"

#include "Core/Base/LogCategory.h"
#include "Platform/X11/X11ErrorTrap.h"

#include <QSocketNotifier>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>

#include <algorithm>

namespace {

KESTRO_LOGGING_CATEGORY(lcOverlayStacking, "OverlayStacking")

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

bool contains(const std::vector<unsigned long>& windows, unsigned long window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void remove(std::vector<unsigned long>& windows, unsigned long window)
{
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

} // namespace

std::unique_ptr<X11OverlayStacking> X11OverlayStacking::open(const QByteArray& displayName)
{
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display) {
        return nullptr;
    }
    X11ErrorTrap::install();
    return std::unique_ptr<X11OverlayStacking>(new X11OverlayStacking(display));
}

X11OverlayStacking::X11OverlayStacking(void* display) : m_display(display)
{
    // On the root this mask reports the events of all its children, later ones included, so no
    // window needs a selection of its own.
    XSelectInput(asDisplay(display), DefaultRootWindow(asDisplay(display)), SubstructureNotifyMask);
    XFlush(asDisplay(display));
    m_notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(asDisplay(display)), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11OverlayStacking::processEvents);
}

X11OverlayStacking::~X11OverlayStacking()
{
    m_notifier.reset();
    XCloseDisplay(asDisplay(m_display));
}

void X11OverlayStacking::keep(unsigned long window)
{
    // Registering does not mark the window as shown; its next MapNotify does that.
    if (!contains(m_overlays, window)) {
        m_overlays.push_back(window);
    }
}

void X11OverlayStacking::processEvents()
{
    Display* display = asDisplay(m_display);
    bool changed = false;
    // Restacking reads the tree, which may pull later events into Xlib's queue without the socket
    // becoming readable again, so drain until nothing is left behind.
    do {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // follow() stands first so that it runs for each event: after changed ||, it would be
            // skipped once changed is true, and m_shown would miss maps and unmaps.
            changed = follow(&event) || changed;
        }
        if (changed && !m_shown.empty()) {
            restack();
        }
        // Events pulled in by restack() are judged afresh, so another round restacks only if one
        // of them asks for it.
        changed = false;
    } while (XEventsQueued(display, QueuedAlready) > 0);
}

bool X11OverlayStacking::follow(const void* message)
{
    const auto& event = *static_cast<const XEvent*>(message);
    switch (event.type) {
    case MapNotify:
        if (contains(m_overlays, event.xmap.window)) {
            m_shown.push_back(event.xmap.window);
            return true;
        }
        // Unmanaged windows such as menus may lie over an overlay; only managed ones call for
        // restacking.
        return !event.xmap.override_redirect;
    case UnmapNotify:
        remove(m_shown, event.xunmap.window);
        return false;
    case DestroyNotify:
        remove(m_shown, event.xdestroywindow.window);
        // Forgotten altogether, since the server may give the id to another window later.
        remove(m_overlays, event.xdestroywindow.window);
        return false;
    case ConfigureNotify:
        // The overlays' own moves come back here as override-redirect and end the cycle.
        return !event.xconfigure.override_redirect;
    case CirculateNotify:
        // This event carries no override-redirect flag, so it counts as a possible cover.
        return true;
    default:
        return false;
    }
}

// From the top of the stacking down: the shown overlays under the topmost shown managed window go
// right above it, the highest first, each under the one moved before. A window that goes away
// meanwhile fails its requests harmlessly: the error handler records the error.
void X11OverlayStacking::restack()
{
    Display* display = asDisplay(m_display);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return;
    }
    Window topManaged = 0;
    std::vector<unsigned long> covered;
    std::size_t overlaysAbove = 0;
    // XQueryTree() lists children from bottom to top, hence the walk from the end. With A, M1, B,
    // M2, C, where M1 and M2 are managed, C counts as above, M2 becomes topManaged, and covered
    // holds B, then A.
    for (unsigned int i = count; i-- > 0;) {
        const Window window = children[i];
        if (contains(m_shown, window)) {
            if (topManaged) {
                covered.push_back(window);
            } else {
                // isShownManaged() waits for the server, so it is asked only until the topmost
                // managed window is found.
                ++overlaysAbove;
            }
        } else if (!topManaged && isShownManaged(window)) {
            topManaged = window;
        }
        // Once each shown overlay has been met there is nothing left to find, and the windows
        // below are not asked about.
        if (overlaysAbove == m_shown.size()) {
            break;
        }
    }
    if (children) {
        XFree(children);
    }
    if (covered.empty()) {
        return;
    }
    qCDebug(lcOverlayStacking) << "A managed window covered" << covered.size() << "overlays: raised again";
    for (const unsigned long overlay : covered) {
        XWindowChanges changes{};
        // The sibling stays the same for all: B goes right above M2, then A goes between M2 and B,
        // which gives M1, M2, A, B, C and keeps the overlays' order.
        changes.sibling = topManaged;
        changes.stack_mode = Above;
        XConfigureWindow(display, overlay, CWSibling | CWStackMode, &changes);
    }
    // processEvents() next looks only at events already queued, which sends nothing, so the
    // requests must go out here.
    XFlush(display);
}

bool X11OverlayStacking::isShownManaged(unsigned long window) const
{
    XWindowAttributes attributes{};
    // The call returns zero for a window that is gone, which then counts as not managed.
    return XGetWindowAttributes(asDisplay(m_display), window, &attributes) &&
           attributes.map_state == IsViewable && !attributes.override_redirect;
}

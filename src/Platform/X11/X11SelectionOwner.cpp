#include "X11SelectionOwner.h"

#include "X11ErrorTrap.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

X11SelectionOwner::X11SelectionOwner(const QByteArray& prefix, QByteArray displayName, QObject* parent)
    : QObject(parent)
{
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display) {
        return;
    }
    X11ErrorTrap::install();
    m_display = display;
    const QByteArray name = prefix + QByteArray::number(DefaultScreen(display));
    m_selection = XInternAtom(display, name.constData(), False);
    m_owned = readOwner();
    int errorBase = 0;
    // The server answers XFixes requests only from a client that has stated its version.
    int major = 1;
    int minor = 0;
    if (!XFixesQueryExtension(display, &m_fixesEventBase, &errorBase) ||
        !XFixesQueryVersion(display, &major, &minor)) {
        return;
    }
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), m_selection,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XFlush(display);
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11SelectionOwner::processEvents);
    // The owner may have changed between the first reading and the subscription.
    m_owned = readOwner();
}

X11SelectionOwner::~X11SelectionOwner()
{
    m_notifier.reset();
    if (m_display) {
        XCloseDisplay(asDisplay(m_display));
    }
}

bool X11SelectionOwner::readOwner() const
{
    return XGetSelectionOwner(asDisplay(m_display), m_selection) != 0;
}

void X11SelectionOwner::processEvents()
{
    Display* display = asDisplay(m_display);
    // Reading the owner is a round trip that may pull later events into Xlib's queue without the
    // socket becoming readable again, so drain until nothing is left behind.
    while (XPending(display) > 0) {
        bool selectionChanged = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            selectionChanged = selectionChanged || event.type == m_fixesEventBase + XFixesSelectionNotify;
        }
        const bool owned = selectionChanged ? readOwner() : m_owned;
        if (owned != m_owned) {
            m_owned = owned;
            Q_EMIT ownedChanged(owned);
        }
    }
}

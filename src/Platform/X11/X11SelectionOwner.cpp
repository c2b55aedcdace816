#include "X11SelectionOwner.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

X11SelectionOwner::X11SelectionOwner(const QByteArray& prefix, X11Connection& connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    follow(prefix);
}

X11SelectionOwner::X11SelectionOwner(const QByteArray& prefix, QByteArray displayName, QObject* parent)
    : X11SelectionOwner(prefix, std::make_unique<X11Connection>(std::move(displayName)), parent)
{}

X11SelectionOwner::X11SelectionOwner(const QByteArray& prefix, std::unique_ptr<X11Connection> own,
                                     QObject* parent)
    : QObject(parent), m_ownConnection(std::move(own)), m_connection(*m_ownConnection)
{
    follow(prefix);
}

X11SelectionOwner::~X11SelectionOwner()
{
    if (!m_following) {
        return;
    }
    m_connection.removeListener(this);
    XFixesSelectSelectionInput(m_display, DefaultRootWindow(m_display), m_selection, 0);
}

void X11SelectionOwner::follow(const QByteArray& prefix)
{
    Display* display = m_connection.display();
    if (!display) {
        return;
    }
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
    m_following = true;
    m_connection.addListener(this);
    // The owner may have changed between the first reading and the subscription.
    m_owned = readOwner();
}

bool X11SelectionOwner::readOwner() const
{
    return XGetSelectionOwner(m_display, m_selection) != 0;
}

void X11SelectionOwner::handleEvent(const _XEvent& event)
{
    if (event.type != m_fixesEventBase + XFixesSelectionNotify) {
        return;
    }
    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    m_changed = m_changed || notify.selection == m_selection;
}

void X11SelectionOwner::eventsHandled()
{
    if (!m_changed) {
        return;
    }
    m_changed = false;
    const bool owned = readOwner();
    if (owned == m_owned) {
        return;
    }
    m_owned = owned;
    Q_EMIT ownedChanged(owned);
}

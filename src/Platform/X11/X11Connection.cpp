#include "X11Connection.h"

#include "X11ErrorTrap.h"
#include "X11Queries.h"

#include "Platform/Linux/StartupWarmUp.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

#include <algorithm>

X11Connection::X11Connection(QByteArray displayName) : m_displayName(std::move(displayName)) {}

X11Connection::~X11Connection()
{
    m_ahead.reset();
    m_notifier.reset();
    if (m_display) {
        XCloseDisplay(m_display);
    }
}

void X11Connection::openAhead()
{
    if (m_ahead) {
        return;
    }
    // Xlib is used from two threads from now on (Qt's xcb platform has already asked for this).
    XInitThreads();
    m_ahead = std::make_unique<StartupWarmUp>([this] {
        std::lock_guard lock(m_mutex);
        openLocked();
        askExtensionsLocked();
    });
}

_XDisplay* X11Connection::display()
{
    finishAhead();
    std::lock_guard lock(m_mutex);
    openLocked();
    return m_display;
}

std::optional<X11Connection::Extensions> X11Connection::extensions()
{
    finishAhead();
    std::lock_guard lock(m_mutex);
    openLocked();
    askExtensionsLocked();
    return m_extensions;
}

bool X11Connection::canOpen(const QByteArray& displayName)
{
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

void X11Connection::finishAhead()
{
    if (m_ahead) {
        m_ahead->wait();
    }
}

void X11Connection::openLocked()
{
    if (m_display) {
        return;
    }
    m_display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (m_display) {
        X11ErrorTrap::install();
    }
}

void X11Connection::askExtensionsLocked()
{
    if (!m_display || m_extensions) {
        return;
    }
    m_extensions =
        Extensions{X11Queries::hasXTest(m_display), X11Queries::xInput2Opcode(m_display).has_value()};
}

void X11Connection::addListener(Listener* listener)
{
    m_listeners.push_back(listener);
    if (m_notifier || !m_display) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { dispatch(); });
}

void X11Connection::removeListener(Listener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// A listener's round trips may pull later events into Xlib's queue without the socket becoming
// readable again, so the passes go on until nothing is left behind.
void X11Connection::dispatch()
{
    do {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            // By index: a listener may go while the events are handed out.
            for (std::size_t i = 0; i < m_listeners.size(); ++i) {
                m_listeners[i]->handleEvent(event);
            }
        }
        for (std::size_t i = 0; i < m_listeners.size(); ++i) {
            m_listeners[i]->eventsHandled();
        }
    } while (XEventsQueued(m_display, QueuedAlready) > 0);
}

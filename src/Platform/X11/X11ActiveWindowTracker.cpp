#include "X11ActiveWindowTracker.h"

#include "X11ErrorTrap.h"
#include "X11Property.h"
#include "X11Queries.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#undef None
#undef Bool
#undef Status

Q_LOGGING_CATEGORY(lcActiveWindow, "kestro.ActiveWindow", QtInfoMsg)

namespace {

constexpr unsigned long kNoWindow = 0;

} // namespace

X11ActiveWindowTracker::X11ActiveWindowTracker(const DesktopEntryIndex& index, X11Connection& connection,
                                               QObject* parent)
    : ActiveWindowTracker(parent), m_index(index), m_connection(connection)
{}

X11ActiveWindowTracker::X11ActiveWindowTracker(const DesktopEntryIndex& index, QByteArray displayName,
                                               QObject* parent)
    : ActiveWindowTracker(parent), m_index(index),
      m_ownConnection(std::make_unique<X11Connection>(std::move(displayName))), m_connection(*m_ownConnection)
{}

X11ActiveWindowTracker::~X11ActiveWindowTracker()
{
    stop();
}

bool X11ActiveWindowTracker::start()
{
    if (m_display) {
        return true;
    }
    Display* display = m_connection.display();
    if (!display) {
        qCInfo(lcActiveWindow) << "No X display: the active window cannot be followed";
        return false;
    }
    m_display = display;
    m_activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    m_stateAtom = XInternAtom(display, "_NET_WM_STATE", False);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XFlush(display);
    m_connection.addListener(this);
    m_active = readActiveWindow();
    return true;
}

// The connection may stay open for other watchers: the windows stop reporting to it.
void X11ActiveWindowTracker::stop()
{
    if (!m_display) {
        return;
    }
    m_connection.removeListener(this);
    watchWindow(kNoWindow);
    XSelectInput(m_display, DefaultRootWindow(m_display), NoEventMask);
    XFlush(m_display);
    m_display = nullptr;
    m_active.reset();
    m_activeChanged = false;
}

std::optional<ActiveWindowInfo> X11ActiveWindowTracker::activeWindow() const
{
    return m_active;
}

void X11ActiveWindowTracker::handleEvent(const _XEvent& event)
{
    if (event.type != PropertyNotify) {
        return;
    }
    const XPropertyEvent& property = event.xproperty;
    const bool rootActive = property.window == DefaultRootWindow(m_display) && property.atom == m_activeAtom;
    const bool activeState = property.window == m_watchedWindow && property.atom == m_stateAtom;
    m_activeChanged = m_activeChanged || rootActive || activeState;
}

void X11ActiveWindowTracker::eventsHandled()
{
    if (!m_activeChanged) {
        return;
    }
    m_activeChanged = false;
    refresh();
}

void X11ActiveWindowTracker::refresh()
{
    auto current = readActiveWindow();
    if (current == m_active) {
        return;
    }
    m_active = std::move(current);
    Q_EMIT activeWindowChanged();
}

// Watching starts before the window's properties are read, so a change right after the read is not
// missed. A window that is gone by then (the one left, or the new one) makes its request fail
// harmlessly: the error handler records it and the property reads that follow have their own trap.
void X11ActiveWindowTracker::watchWindow(unsigned long window)
{
    if (window == m_watchedWindow) {
        return;
    }
    Display* display = m_display;
    if (m_watchedWindow != kNoWindow) {
        XSelectInput(display, m_watchedWindow, NoEventMask);
    }
    if (window != kNoWindow) {
        XSelectInput(display, window, PropertyChangeMask);
    }
    m_watchedWindow = window;
}

std::optional<ActiveWindowInfo> X11ActiveWindowTracker::readActiveWindow()
{
    Display* display = m_display;
    const auto active =
        X11Property::read(display, DefaultRootWindow(display), m_activeAtom, XA_WINDOW, 16).cardinals();
    const Window window = active.empty() ? kNoWindow : active.front();
    watchWindow(window);
    if (window == kNoWindow) {
        return std::nullopt;
    }
    // The window may be gone by the time we ask about it: its properties then read as empty.
    const X11ErrorTrap trap(display);
    ActiveWindowInfo info;
    info.windowId = window;
    const QStringList wmClass = X11Queries::windowClass(display, window);
    if (!wmClass.isEmpty()) {
        info.wmClassInstance = wmClass.constFirst();
        info.wmClassName = wmClass.constLast();
    }
    const auto pid =
        X11Property::read(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 16)
            .cardinals();
    info.pid = pid.empty() ? 0 : qint64(pid.front());
    info.isOwnProcess = info.pid == qint64(QCoreApplication::applicationPid());
    info.title = X11Property::read(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                                   XInternAtom(display, "UTF8_STRING", False), 1024)
                     .utf8();
    const auto states = X11Property::read(display, window, m_stateAtom, XA_ATOM, 16).cardinals();
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    info.isFullScreen = std::find(states.begin(), states.end(), fullScreen) != states.end();
    if (trap.failed()) {
        return std::nullopt;
    }
    if (const auto entry = m_index.find(info.wmClassInstance, info.wmClassName, info.pid)) {
        info.desktopId = entry->id;
    }
    return info;
}

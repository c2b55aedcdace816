#include "X11ActiveWindowTracker.h"

#include "X11ErrorTrap.h"
#include "X11Property.h"
#include "X11Queries.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <algorithm>

#undef None
#undef Bool
#undef Status

Q_LOGGING_CATEGORY(lcActiveWindow, "kestro.ActiveWindow", QtInfoMsg)

namespace {

constexpr unsigned long kNoWindow = 0;

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

X11ActiveWindowTracker::X11ActiveWindowTracker(const DesktopEntryIndex& index, QByteArray displayName,
                                               QObject* parent)
    : ActiveWindowTracker(parent), m_index(index), m_displayName(std::move(displayName))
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
    Display* display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!display) {
        qCInfo(lcActiveWindow) << "No X display: the active window cannot be followed";
        return false;
    }
    X11ErrorTrap::install();
    m_display = display;
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XFlush(display);
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11ActiveWindowTracker::processEvents);
    m_active = readActiveWindow();
    return true;
}

void X11ActiveWindowTracker::stop()
{
    if (!m_display) {
        return;
    }
    m_notifier.reset();
    XCloseDisplay(asDisplay(m_display));
    m_display = nullptr;
    m_active.reset();
    m_watchedWindow = kNoWindow;
}

std::optional<ActiveWindowInfo> X11ActiveWindowTracker::activeWindow() const
{
    return m_active;
}

void X11ActiveWindowTracker::processEvents()
{
    Display* display = asDisplay(m_display);
    const Atom activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const Atom stateAtom = XInternAtom(display, "_NET_WM_STATE", False);
    // Reading the new window's properties may pull further events into Xlib's queue without the
    // socket becoming readable again, so drain until nothing is left behind.
    do {
        bool activeChanged = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != PropertyNotify) {
                continue;
            }
            const XPropertyEvent& property = event.xproperty;
            const bool rootActive =
                property.window == DefaultRootWindow(display) && property.atom == activeAtom;
            const bool activeState = property.window == m_watchedWindow && property.atom == stateAtom;
            activeChanged = activeChanged || rootActive || activeState;
        }
        if (activeChanged) {
            refresh();
        }
    } while (XEventsQueued(display, QueuedAlready) > 0);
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
    Display* display = asDisplay(m_display);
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
    Display* display = asDisplay(m_display);
    const Atom activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const auto active =
        X11Property::read(display, DefaultRootWindow(display), activeAtom, XA_WINDOW, 16).cardinals();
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
    const auto states =
        X11Property::read(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 16)
            .cardinals();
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

#include "X11CompositorStatus.h"

#include "X11ErrorTrap.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

Q_LOGGING_CATEGORY(lcCompositor, "kestro.Compositor", QtInfoMsg)

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

X11CompositorStatus::X11CompositorStatus(QByteArray displayName, QObject* parent) : CompositorStatus(parent)
{
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display) {
        qCInfo(lcCompositor) << "No X display: windows are taken as composited";
        m_running = true;
        return;
    }
    X11ErrorTrap::install();
    m_display = display;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    m_selection = XInternAtom(display, name.constData(), False);
    m_running = readOwner();
    int errorBase = 0;
    // The server answers XFixes requests only from a client that has stated its version.
    int major = 1;
    int minor = 0;
    if (!XFixesQueryExtension(display, &m_fixesEventBase, &errorBase) ||
        !XFixesQueryVersion(display, &major, &minor)) {
        qCInfo(lcCompositor) << "No XFixes: a compositor that starts or stops later goes unnoticed";
        return;
    }
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), m_selection,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XFlush(display);
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11CompositorStatus::processEvents);
    // The owner may have changed between the first reading and the subscription.
    m_running = readOwner();
    qCInfo(lcCompositor) << (m_running ? "A compositor runs" : "No compositor runs");
}

X11CompositorStatus::~X11CompositorStatus()
{
    m_notifier.reset();
    if (m_display) {
        XCloseDisplay(asDisplay(m_display));
    }
}

bool X11CompositorStatus::isRunning() const
{
    return m_running;
}

bool X11CompositorStatus::readOwner() const
{
    return XGetSelectionOwner(asDisplay(m_display), m_selection) != 0;
}

void X11CompositorStatus::processEvents()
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
        if (selectionChanged) {
            follow(readOwner());
        }
    }
}

void X11CompositorStatus::follow(bool running)
{
    if (running == m_running) {
        return;
    }
    m_running = running;
    qCInfo(lcCompositor) << (running ? "A compositor started" : "The compositor stopped");
    Q_EMIT runningChanged(running);
}

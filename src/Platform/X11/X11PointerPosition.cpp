#include "X11PointerPosition.h"

#include "X11Queries.h"

#include <QCursor>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

Q_LOGGING_CATEGORY(lcPointerPosition, "kestro.PointerPosition", QtInfoMsg)

namespace {

Display* display(void* handle)
{
    return static_cast<Display*>(handle);
}

} // namespace

X11PointerPosition::X11PointerPosition(QByteArray displayName, QObject* parent)
    : PointerPosition(parent), m_displayName(std::move(displayName))
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(kFrameMs);
    connect(&m_frame, &QTimer::timeout, this, &X11PointerPosition::readMotion);
}

X11PointerPosition::~X11PointerPosition()
{
    m_notifier.reset();
    if (m_display) {
        XCloseDisplay(display(m_display));
    }
}

bool X11PointerPosition::open()
{
    if (m_display || m_openFailed) {
        return m_display != nullptr;
    }
    Display* connection = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (connection && !X11Queries::xInput2Opcode(connection)) {
        qCInfo(lcPointerPosition) << "The X server has no XInput2: the pointer is asked for at each read";
        XCloseDisplay(connection);
        connection = nullptr;
    }
    if (!connection) {
        m_openFailed = true;
        return false;
    }
    m_display = connection;
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(connection), QSocketNotifier::Read);
    m_notifier->setEnabled(false);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        // The rest of a burst is read once the frame is over.
        m_notifier->setEnabled(false);
        m_frame.start();
    });
    return true;
}

void X11PointerPosition::select(bool motion)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (motion) {
        XISetMask(bits, XI_RawMotion);
    }
    XIEventMask mask{XIAllMasterDevices, int(sizeof(bits)), bits};
    XISelectEvents(display(m_display), DefaultRootWindow(display(m_display)), &mask, 1);
    XSync(display(m_display), False);
}

void X11PointerPosition::follow(bool on)
{
    if (on == m_following) {
        return;
    }
    m_following = on;
    if (!open()) {
        return;
    }
    select(on);
    if (on) {
        m_position = query();
        m_notifier->setEnabled(true);
        return;
    }
    m_frame.stop();
    m_notifier->setEnabled(false);
    // Motion already queued is of no use any more.
    readMotion();
}

void X11PointerPosition::readMotion()
{
    Display* connection = display(m_display);
    bool moved = false;
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        moved = moved || (event.type == GenericEvent && event.xcookie.evtype == XI_RawMotion);
    }
    if (!m_following) {
        return;
    }
    m_notifier->setEnabled(true);
    if (!moved) {
        return;
    }
    const QPoint now = query();
    if (now == m_position) {
        return;
    }
    m_position = now;
    emit this->moved();
}

QPoint X11PointerPosition::position() const
{
    return m_following && m_display ? m_position : QCursor::pos();
}

QPoint X11PointerPosition::query() const
{
    Display* connection = display(m_display);
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(connection, DefaultRootWindow(connection), &root, &child, &rootX, &rootY, &x, &y,
                       &buttons)) {
        return QCursor::pos();
    }
    return {rootX, rootY};
}

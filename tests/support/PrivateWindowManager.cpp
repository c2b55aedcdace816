/*
 * Runs xfwm4 on the test's X display and clears what it leaves on the root window. start() records
 * the root's property atoms, launches a bus, passes its printed address to xfwm4, then polls
 * runs() until the manager announces itself. The destructor stops both processes and deletes the
 * properties absent from that record, so the record must be taken before xfwm4 starts.
 */
#include "PrivateWindowManager.h"

#include <QProcessEnvironment>
#include <QTest>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>

namespace {

// The root window's properties, by atom.
QList<unsigned long> rootProperties(Display* display)
{
    int count = 0;
    Atom* atoms = XListProperties(display, DefaultRootWindow(display), &count);
    QList<unsigned long> properties(atoms, atoms + count);
    // A window without properties yields null and a count of 0, so the list is empty and nothing
    // needs freeing.
    if (atoms) {
        XFree(atoms);
    }
    return properties;
}

} // namespace

bool PrivateWindowManager::runs()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display),
                                          XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                          False, AnyPropertyType, &type, &format, &count, &left, &data);
    // Reading an absent property also returns Success, with a count of 0, so the status alone
    // proves nothing.
    const bool found = status == Success && count > 0;
    if (data) {
        XFree(data);
    }
    XCloseDisplay(display);
    return found;
}

PrivateWindowManager::~PrivateWindowManager()
{
    // Both must have exited before the cleanup below, or xfwm4 could set properties again after
    // they were deleted.
    for (QProcess* process : {&m_windowManager, &m_bus}) {
        process->kill();
        process->waitForFinished();
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return;
    }
    // With atoms 5 and 9 recorded and 5, 9 and 12 present now, only 12 is deleted.
    for (const unsigned long property : rootProperties(display)) {
        if (!m_bareRoot.contains(property)) {
            XDeleteProperty(display, DefaultRootWindow(display), property);
        }
    }
    XCloseDisplay(display);
}

QString PrivateWindowManager::start()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return QStringLiteral("no X display");
    }
    m_bareRoot = rootProperties(display);
    XCloseDisplay(display);
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(kCeilingMs)) {
        return QStringLiteral("no private session bus");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QString::fromUtf8(m_bus.readLine()).trimmed());
    m_windowManager.setProcessEnvironment(environment);
    // Merged so that the failure message below includes what xfwm4 wrote to standard error.
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.start(QStringLiteral("xfwm4"),
                          {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")});
    if (!QTest::qWaitFor(runs, kCeilingMs)) {
        return QStringLiteral("xfwm4 did not come up: ") + QString::fromUtf8(m_windowManager.readAll());
    }
    return {};
}

/*
 * Runs xfwm4 on the current X display with a session bus of its own, and afterwards returns the
 * root window to its earlier set of properties. start() notes the properties present, starts the
 * bus, passes its address to the window manager and polls until that announces itself. The
 * destructor stops both processes and deletes the properties that were not in the note.
 */
#include "PrivateWindowManager.h"

#include <QProcessEnvironment>
#include <QTest>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>

namespace {

constexpr int kCeilingMs = 15000;

bool windowManagerRuns()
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
    // A window manager that follows EWMH sets this property on the root window. The call also
    // returns Success when the property is missing, so the count decides; reading one item is
    // enough for that.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display),
                                          XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                          False, AnyPropertyType, &type, &format, &count, &left, &data);
    const bool found = status == Success && count > 0;
    if (data) {
        XFree(data);
    }
    XCloseDisplay(display);
    return found;
}

// The root window's properties, by atom.
QList<unsigned long> rootProperties(Display* display)
{
    // Without properties Xlib returns null and a count of 0, which makes an empty list and leaves
    // nothing to free.
    int count = 0;
    Atom* atoms = XListProperties(display, DefaultRootWindow(display), &count);
    QList<unsigned long> properties(atoms, atoms + count);
    if (atoms) {
        XFree(atoms);
    }
    return properties;
}

} // namespace

PrivateWindowManager::~PrivateWindowManager()
{
    // The window manager goes before the bus it uses. Waiting for its end matters: while alive, it
    // could still set root properties during the cleanup below.
    for (QProcess* process : {&m_windowManager, &m_bus}) {
        process->kill();
        process->waitForFinished();
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return;
    }
    for (const unsigned long property : rootProperties(display)) {
        // If the root held A at the start and holds A, B and C now, B and C are deleted. Only
        // names are compared, so a changed value of A stays.
        if (!m_bareRoot.contains(property)) {
            XDeleteProperty(display, DefaultRootWindow(display), property);
        }
    }
    XCloseDisplay(display);
}

// Returns the reason for a failure, or an empty string once the window manager is up.
QString PrivateWindowManager::start()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return QStringLiteral("no X display");
    }
    // Must be read before the window manager starts, or its own properties would count as there
    // from the beginning.
    m_bareRoot = rootProperties(display);
    XCloseDisplay(display);
    // Without forking, the daemon stays this QProcess's child, so kill() reaches it; its address
    // arrives on standard output, which the wait below relies on.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(kCeilingMs)) {
        return QStringLiteral("no private session bus");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(m_bus.readLine()).trimmed());
    // Its accessibility bridge would start an accessibility bus on the private bus and announce it
    // on the root window, where the test's applications would then look for theirs.
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GTK_A11Y"), QStringLiteral("none"));
    m_windowManager.setProcessEnvironment(environment);
    // Merged, so the failure message below includes what xfwm4 wrote to standard error.
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.start(QStringLiteral("xfwm4"),
                          {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")});
    if (!QTest::qWaitFor(windowManagerRuns, kCeilingMs)) {
        return QStringLiteral("xfwm4 did not come up: ") + QString::fromUtf8(m_windowManager.readAll());
    }
    return {};
}

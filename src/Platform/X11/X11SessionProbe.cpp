#include "X11SessionProbe.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#undef None
#undef Bool
#undef Status

namespace {

SessionCapabilities::SessionType sessionType()
{
    const QByteArray declared = qgetenv("XDG_SESSION_TYPE");
    if (declared == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return SessionCapabilities::SessionType::Wayland;
    }
    if (declared == "x11" || !qEnvironmentVariableIsEmpty("DISPLAY")) {
        return SessionCapabilities::SessionType::X11;
    }
    return SessionCapabilities::SessionType::Unknown;
}

bool hasXTest(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

bool hasXInput22(Display* display)
{
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &eventBase, &errorBase)) {
        return false;
    }
    int major = 2;
    int minor = 2;
    return XIQueryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2));
}

} // namespace

X11SessionProbe::X11SessionProbe(QByteArray displayName) : m_displayName(std::move(displayName)) {}

SessionCapabilities X11SessionProbe::probe() const
{
    SessionCapabilities capabilities;
    capabilities.sessionType = sessionType();
    Display* display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!display) {
        return capabilities;
    }
    capabilities.x11Display = true;
    capabilities.xTest = hasXTest(display);
    capabilities.xInput2 = hasXInput22(display);
    XCloseDisplay(display);
    return capabilities;
}

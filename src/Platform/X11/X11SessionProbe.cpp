#include "X11SessionProbe.h"

#include "X11Queries.h"

#include "Platform/SessionEnvironment.h"

#include <X11/Xlib.h>

#undef None
#undef Bool
#undef Status

X11SessionProbe::X11SessionProbe(QByteArray displayName) : m_displayName(std::move(displayName)) {}

SessionCapabilities X11SessionProbe::probe() const
{
    SessionCapabilities capabilities;
    capabilities.sessionType = SessionEnvironment::sessionType();
    capabilities.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    Display* display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!display) {
        return capabilities;
    }
    capabilities.x11Display = true;
    capabilities.xTest = X11Queries::hasXTest(display);
    capabilities.xInput2 = X11Queries::xInput2Opcode(display).has_value();
    XCloseDisplay(display);
    return capabilities;
}

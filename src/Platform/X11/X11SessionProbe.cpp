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
    const std::optional<ServerExtensions> server = serverExtensions();
    if (!server) {
        return capabilities;
    }
    capabilities.x11Display = true;
    capabilities.xTest = server->xTest;
    capabilities.xInput2 = server->xInput2;
    return capabilities;
}

std::optional<X11SessionProbe::ServerExtensions> X11SessionProbe::serverExtensions() const
{
    std::lock_guard lock(m_mutex);
    if (m_server) {
        return m_server;
    }
    Display* display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!display) {
        return std::nullopt;
    }
    m_server =
        ServerExtensions{X11Queries::hasXTest(display), X11Queries::xInput2Opcode(display).has_value()};
    XCloseDisplay(display);
    return m_server;
}

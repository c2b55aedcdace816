#include "X11SessionProbe.h"

#include "X11Connection.h"
#include "X11Queries.h"

#include "Platform/SessionEnvironment.h"

#include <QThread>

#include <X11/Xlib.h>

#undef None
#undef Bool
#undef Status

X11SessionProbe::X11SessionProbe(QByteArray displayName) : m_displayName(std::move(displayName)) {}

X11SessionProbe::X11SessionProbe(X11Connection& connection)
    : m_connection(&connection), m_connectionThread(QThread::currentThread())
{}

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
    X11Connection* shared = QThread::currentThread() == m_connectionThread ? m_connection : nullptr;
    std::optional<X11Connection> ownConnection;
    if (!shared) {
        ownConnection.emplace(m_displayName);
    }
    Display* display = shared ? shared->display() : ownConnection->display();
    if (!display) {
        return std::nullopt;
    }
    m_server =
        ServerExtensions{X11Queries::hasXTest(display), X11Queries::xInput2Opcode(display).has_value()};
    return m_server;
}

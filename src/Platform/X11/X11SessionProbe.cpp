#include "X11SessionProbe.h"

#include "Platform/SessionEnvironment.h"

#include <QThread>

X11SessionProbe::X11SessionProbe(QByteArray displayName) : m_displayName(std::move(displayName)) {}

X11SessionProbe::X11SessionProbe(X11Connection& connection)
    : m_connection(&connection), m_connectionThread(QThread::currentThread())
{}

SessionCapabilities X11SessionProbe::probe() const
{
    SessionCapabilities capabilities;
    capabilities.sessionType = SessionEnvironment::sessionType();
    capabilities.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const std::optional<X11Connection::Extensions> server = serverExtensions();
    if (!server) {
        return capabilities;
    }
    capabilities.x11Display = true;
    capabilities.xTest = server->xTest;
    capabilities.xInput2 = server->xInput2;
    return capabilities;
}

std::optional<X11Connection::Extensions> X11SessionProbe::serverExtensions() const
{
    std::lock_guard lock(m_mutex);
    if (m_server) {
        return m_server;
    }
    if (m_connection && QThread::currentThread() == m_connectionThread) {
        m_server = m_connection->extensions();
    } else {
        m_server = X11Connection(m_displayName).extensions();
    }
    return m_server;
}

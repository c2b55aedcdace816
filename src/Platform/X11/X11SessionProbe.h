#pragma once

#include "Platform/SessionProbe.h"
#include "Platform/X11/X11Connection.h"

#include <QByteArray>

#include <mutex>
#include <optional>

class QThread;

// Asks the X server (through $DISPLAY, or the display given) which extensions it offers, and
// reads the session type from XDG_SESSION_TYPE and WAYLAND_DISPLAY at every probe. What a server
// offers does not change while it runs, so it is asked once, on a connection shared with other
// watchers or one opened for that question alone: the answer of the first probe that reaches it is
// kept (a display that cannot be opened is tried again at the next probe). A shared connection
// is used on the thread that made the probe only; a probe on another thread before any answer is
// kept asks through a connection of its own.
class X11SessionProbe : public SessionProbe
{
public:
    explicit X11SessionProbe(QByteArray displayName = {});
    // The connection must outlive the probe.
    explicit X11SessionProbe(X11Connection& connection);

    SessionCapabilities probe() const override;

private:
    std::optional<X11Connection::Extensions> serverExtensions() const;

    QByteArray m_displayName;
    X11Connection* m_connection = nullptr;
    QThread* m_connectionThread = nullptr;
    mutable std::mutex m_mutex;
    mutable std::optional<X11Connection::Extensions> m_server;
};

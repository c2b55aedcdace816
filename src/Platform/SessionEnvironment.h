#pragma once

#include "Platform/SessionCapabilities.h"

#include <QByteArray>

#include <functional>

// The kind of graphical session this process runs in, as its environment and logind declare it,
// before any connection is made.
namespace SessionEnvironment {

// What logind holds as the type of this process's session ("x11", "wayland", "tty", ...), or of
// the user's graphical session when this process belongs to no session (an application started by
// the user's service manager); empty when logind knows neither. Read from logind's own records
// through sd-login, without the system bus.
QByteArray logindSessionType();

// The session's kind: XDG_SESSION_TYPE decides when it says x11 or wayland, then logind's session
// type; only when neither says one of them (unset, "tty" for a compositor started from the console,
// "unspecified"), a reachable display does: WAYLAND_DISPLAY before DISPLAY. A WAYLAND_DISPLAY left
// behind in an X11 session's environment therefore does not make it a Wayland one.
SessionCapabilities::SessionType sessionType(const std::function<QByteArray()>& logindType);
SessionCapabilities::SessionType sessionType();

// In a Wayland session with XWayland, the application's own windows and overlays stay X11 clients
// (override-redirect overlays and shape masks work there above native windows): Qt is told to
// use its xcb platform unless the user chose one. Without XWayland Qt opens its windows natively.
// Called before the QApplication is made; answers whether the choice was made.
bool preferXWaylandWindows(SessionCapabilities::SessionType session);

} // namespace SessionEnvironment

#pragma once

#include "Platform/SessionCapabilities.h"

// The kind of graphical session this process runs in, as its environment declares it
// (XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY), before any connection is made.
namespace SessionEnvironment {

SessionCapabilities::SessionType sessionType();

// In a Wayland session with XWayland, the application's own windows and overlays stay X11 clients
// (override-redirect overlays and shape masks work there above native windows): Qt is told to
// use its xcb platform unless the user chose one. Without XWayland Qt opens its windows natively.
// Called before the QApplication is made; answers whether the choice was made.
bool preferXWaylandWindows();

} // namespace SessionEnvironment

#pragma once

#include <QDBusConnection>
#include <QProcessEnvironment>

#include <memory>

class CompositorWindows;
struct SessionCapabilities;

// The compositor's own reports of its windows, where a Wayland session's compositor offers an
// interface for them (Sway's IPC socket, KWin's scripting), started; none elsewhere, where the X server's
// windows and the accessibility bus are all there is. KWin's scripting is used only in a KDE
// session (XDG_CURRENT_DESKTOP names KDE) and while KDE's compositor owns KWin's name on the bus.
namespace SessionWindows {

std::unique_ptr<CompositorWindows>
make(const SessionCapabilities& session,
     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
     const QDBusConnection& bus = QDBusConnection::sessionBus());

} // namespace SessionWindows

#pragma once

#include <QProcessEnvironment>

#include <memory>

class CompositorWindows;
struct SessionCapabilities;

// The compositor's own reports of its windows, where a Wayland session's compositor offers an
// interface for them (Sway's IPC socket, KWin's scripting), started; none elsewhere, where the X server's
// windows and the accessibility bus are all there is.
namespace SessionWindows {

std::unique_ptr<CompositorWindows>
make(const SessionCapabilities& session,
     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace SessionWindows

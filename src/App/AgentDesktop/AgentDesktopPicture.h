#pragma once

#include "App/AgentDesktop/AgentDesktopAnswer.h"

class DesktopInput;
class ScreenCaptureSource;

// The "screenshot" command: a picture of the application's frontmost shown window, taken through
// the window capture (so windows in front of it do not show), written as PNG to the path given:
// a new private file (0600) put in place whole, only inside the application's private temporary
// folder (or a folder of the user's below it) and never in place of anything already there.
// Another path is refused with "PATH_NOT_ALLOWED", a name already taken with "FILE_EXISTS".
#include "Platform/ScreenCaptureTarget.h"

#include <optional>

namespace AgentDesktopPicture {

// The application's frontmost shown window as the window capture sees it.
std::optional<ScreenCaptureTarget> frontWindow(ScreenCaptureSource& windows, DesktopInput& input, qint64 pid);

AgentDesktopAnswer take(ScreenCaptureSource& windows, DesktopInput& input, qint64 pid, const QString& path);

} // namespace AgentDesktopPicture

#pragma once

#include "App/AgentDesktop/AgentDesktopAnswer.h"

class DesktopInput;
class ScreenCaptureSource;

// The "screenshot" command: a picture of the application's frontmost shown window, taken through
// the window capture (so windows in front of it do not show), written as PNG to the path given:
// a private file (0600) put in place whole, never through a link standing at the path.
namespace AgentDesktopPicture {

AgentDesktopAnswer take(ScreenCaptureSource& windows, DesktopInput& input, qint64 pid, const QString& path);

} // namespace AgentDesktopPicture

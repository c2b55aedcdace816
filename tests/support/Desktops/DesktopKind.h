#pragma once

#include "DesktopSession.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// The desktops a user may have, each run in X11 mode by the desktop suites: Xfce (xfwm4 with its
// compositor, xfce4-panel), GNOME Shell and KDE Plasma (kwin_x11, plasmashell).
enum class Desktop
{
    Xfce,
    Gnome,
    Plasma,
};

const char* nameOf(Desktop desktop);
void PrintTo(Desktop desktop, std::ostream* out);
// The test case's name for the desktop.
std::string caseName(const ::testing::TestParamInfo<Desktop>& info);
// The desktop's program that is not installed, or an empty string.
QString missingProgram(Desktop desktop);
std::unique_ptr<DesktopSession> makeDesktop(Desktop desktop);

#pragma once

#include "DesktopSession.h"

// KDE Plasma in X11 mode with KWin's default settings: kwin_x11, the window manager and compositor,
// and plasmashell with its panel, task manager and system tray. The services Plasma has the bus
// start (kded, the activity manager, the global shortcuts) read the session's settings too.
class PlasmaDesktop : public DesktopSession
{
public:
    // The programs the session needs, or an empty string when all are installed.
    static QString missingProgram();

    // Starts a private system bus, KWin and plasmashell, and waits until KWin manages and
    // composites the screen and the panel's tray takes icons.
    QString start() override;

private:
    bool writeSettings();
};

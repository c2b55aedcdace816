#pragma once

#include "DesktopSession.h"

// Xfce as its users have it: the xfwm4 window manager with its compositor on, and an xfce4-panel
// with a task list and a notification area (the system tray), both reading their settings from a
// private xfconfd.
class XfceDesktop : public DesktopSession
{
public:
    // The programs the session needs, or an empty string when all are installed.
    static QString missingProgram();

    // Starts the settings daemon, the window manager and the panel, and waits until the window
    // manager manages the screen, its compositor owns the compositing selection and the panel's
    // tray owns the tray selection.
    QString start() override;

private:
    bool writeSettings();
};

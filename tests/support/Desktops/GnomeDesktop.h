#pragma once

#include "DesktopSession.h"

// GNOME Shell in X11 mode, as a user of stock GNOME has it: the shell is the window manager and
// the compositor, with its top bar and no tray. It starts in the overview, which a user leaves
// before working; the session leaves it too.
class GnomeDesktop : public DesktopSession
{
public:
    // The programs the session needs, or an empty string when all are installed.
    static QString missingProgram();

    // Starts a private system bus and the shell, and waits until the shell manages the screen,
    // composites it and has left the overview.
    QString start() override;
};

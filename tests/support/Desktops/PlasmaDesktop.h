#pragma once

#include "DesktopSession.h"

// KDE Plasma in X11 mode with KWin's default settings: kwin_x11, the window manager and compositor,
// and plasmashell with its panel, task manager and system tray. The services Plasma has the bus
// start (kded, the activity manager, the global shortcuts) read the session's settings too.
class PlasmaDesktop : public DesktopSession
{
public:
    enum class Wallet
    {
        // KDE's wallet as a fresh profile has it: it asks to be set up the first time an
        // application opens it.
        AsInstalled,
        // Switched off: the secrets stay in the test session's Secret Service, as on the other
        // desktops.
        Off,
    };

    explicit PlasmaDesktop(Wallet wallet = Wallet::Off) : m_wallet(wallet) {}

    // The programs the session needs, or an empty string when all are installed.
    static QString missingProgram();

    // Starts a private system bus, KWin and plasmashell, and waits until KWin manages and
    // composites the screen and the panel's tray takes icons.
    QString start() override;

private:
    bool writeSettings();

    Wallet m_wallet;
};

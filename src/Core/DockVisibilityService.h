#pragma once

class UserDefaults;

// Whether the application shows its main window in the taskbar ("showDockIcon", on when unset or
// not a Boolean). Off keeps the main window out of the taskbar and window switcher; the tray
// item stays the way in. Main thread only.
class DockVisibilityService
{
public:
    static constexpr auto key = "showDockIcon";
    // The object name of the main window, the one window whose task-bar entry this switches.
    static constexpr auto mainWindowName = "main";

    static bool isEnabled(const UserDefaults& defaults);
    static void setEnabled(UserDefaults& defaults, bool enabled);
    static void applyCurrent(const UserDefaults& defaults);

private:
    static void apply(bool enabled);
};

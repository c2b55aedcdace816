#pragma once

#include <QString>

// The window that has the keyboard focus on the desktop and the application behind it.
// desktopId is the id of the application's installed .desktop file without its ".desktop"
// suffix (for example "firefox" or "org.gnome.Terminal"); empty when no entry matches.
// isFullScreen tells whether the window covers its whole screen, docks and panels included.
struct ActiveWindowInfo
{
    quint64 windowId = 0;
    qint64 pid = 0;
    QString wmClassInstance;
    QString wmClassName;
    QString title;
    QString desktopId;
    bool isOwnProcess = false;
    bool isFullScreen = false;

    bool operator==(const ActiveWindowInfo&) const = default;
};

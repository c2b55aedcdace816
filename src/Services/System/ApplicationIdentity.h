#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class ActiveWindowTracker;

// The identifier under which an application is known to the server and across platforms. Well-known
// applications (browsers, messengers, editors, terminals) have one identifier on every platform, so
// data keyed by it, such as per-application styles, means the same application everywhere; their
// Linux desktop-file ids (native packages, flatpak, snap) map to it. Any other application is
// known by its desktop-file id.
class ApplicationIdentity
{
public:
    static QString identifier(const QString& desktopId);
    // The desktop-file ids a well-known application is installed under (native package, flatpak,
    // snap), the most common first; none for any other identifier.
    static QStringList desktopIds(const QString& identifier);
    // The identifier of the application in front; none when no window is active, the window is
    // this application's own or its application has no desktop entry.
    static std::optional<QString> frontmost(const ActiveWindowTracker& tracker);
};

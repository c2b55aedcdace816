#pragma once

#include <QString>

// The identifier under which an application is known to the server and across platforms. Well-known
// applications (browsers, messengers, editors, terminals) have one identifier on every platform, so
// data keyed by it, such as per-application styles, means the same application everywhere; their
// Linux desktop-file ids (native packages, flatpak, snap) map to it. Any other application is
// known by its desktop-file id.
class ApplicationIdentity
{
public:
    static QString identifier(const QString& desktopId);
};

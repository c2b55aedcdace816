#pragma once

#include <QString>
#include <QStringList>

// One well-known application the bubble settings offer, with the desktop-file ids it is installed
// under (native package, flatpak, snap), in the order tried.
struct KnownApp
{
    QString displayName;
    QStringList desktopIds;
    bool enabledByDefault = false;
};

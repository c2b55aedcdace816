#pragma once

#include "Services/AppStyles/AppRef.h"

#include <QFuture>
#include <QList>
#include <QStringList>

// The well-known applications installed on this desktop, as the application picker offers them:
// read from the .desktop files of the given folders, in the catalogue's order. The disk work runs
// on a worker thread.
class InstalledAppsScan
{
public:
    static QList<AppRef> scan(const QStringList& applicationFolders);
    static QFuture<QList<AppRef>> start(const QStringList& applicationFolders);
    // The application of a .desktop file the user chose; none for anything else. The file is
    // only read, never run.
    static std::optional<AppRef> appAt(const QString& desktopFilePath);
};

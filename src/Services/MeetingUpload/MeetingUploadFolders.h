#pragma once

#include "Services/MeetingUpload/PendingMeetingUpload.h"

#include <QList>
#include <QString>

// Where stopped recordings wait for upload: one folder per recording under the base folder,
// named by the recording's local identifier, with its media and its manifest.
class MeetingUploadFolders
{
public:
    // $XDG_DATA_HOME/io.kestro.Kestro/Meetings; creates nothing.
    static QString base();
    static QString directory(const QString& id);
    // Every folder with a readable manifest, complete ones included, newest first.
    static QList<PendingMeetingUpload> pending();
};

#pragma once

#include "Platform/PrivateFile.h"
#include "Services/MeetingUpload/MeetingUploadRun.h"
#include "Services/Secretary/SecretaryError.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

// What the user reads about a failed upload or hand-over of a recording: the reason as a clause of
// the interface language ("нет связи с сервером"), chosen by the error's kind and never its
// technical detail, and the line for the log, which keeps the detail and the server's code; and
// the sentences about a recording uploaded without tracks whose files had gone.
class MeetingUploadFailure
{
    Q_DECLARE_TR_FUNCTIONS(MeetingUploadFailure)

public:
    static QString reason(const SecretaryError& error);
    // Why a stopped recording's manifest was not written ("на диске нет места").
    static QString unsaved(const PrivateFile::Error& error);
    // One sentence per missing track, each track once, in the order given; `title` empty for a
    // recording without one.
    static QString missingTracks(const QList<MeetingTrack>& tracks, const QString& title);
    // "kind: detail [code]", without any address or token.
    static QString logLine(const SecretaryError& error);
};

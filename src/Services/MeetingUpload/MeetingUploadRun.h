#pragma once

#include <QList>
#include <QString>

#include <optional>

// A recorded track besides the mixed audio, which the meeting can be processed without.
enum class MeetingTrack
{
    microphone,  // "mic": the microphone alone
    systemAudio, // "system": what the computer played
    screen       // "video": one screen recording
};

// What one pass of the upload queue over a recording folder came to.
struct MeetingUploadRun
{
    // The meeting's reference; nothing when the folder has none yet, has no readable manifest, or
    // the server deleted the meeting and the folder was dropped.
    std::optional<QString> publicRef;
    // Tracks whose file had gone from the folder: this pass went on without them, they are never
    // uploaded and are not reported again. In the order of the manifest.
    QList<MeetingTrack> missingTracks;

    // The track of a manifest file's kind; nothing for the mixed audio ("audio") or an unknown kind.
    static std::optional<MeetingTrack> trackOf(const QString& kind);

    friend bool operator==(const MeetingUploadRun&, const MeetingUploadRun&) = default;
};

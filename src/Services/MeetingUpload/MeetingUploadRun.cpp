/*
 * Maps a manifest file's kind to its track; as "audio" gives nothing, the worker does not pass
 * over missing mixed audio.
 */
#include "Services/MeetingUpload/MeetingUploadRun.h"

std::optional<MeetingTrack> MeetingUploadRun::trackOf(const QString& kind)
{
    if (kind == QLatin1String("mic")) {
        return MeetingTrack::microphone;
    }
    if (kind == QLatin1String("system")) {
        return MeetingTrack::systemAudio;
    }
    if (kind == QLatin1String("video")) {
        return MeetingTrack::screen;
    }
    return std::nullopt;
}

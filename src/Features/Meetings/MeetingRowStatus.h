#pragma once

#include "Models/Meetings/Meeting.h"
#include "Services/MeetingUpload/MeetingUploadProgress.h"

#include <QString>

#include <optional>

// What a meeting row says about its meeting's state, in order of precedence: the running upload or
// transcription, a stalled upload, a report being put together, a report still missing; then the
// video tail while the video part uploads and nothing else is in progress.
struct MeetingRowStatus
{
    enum class Kind
    {
        activity,
        stalled,
        generatingReport,
        missingReport,
        none
    };

    Kind kind = Kind::none;
    // The one progress message; present exactly when kind is activity.
    std::optional<QString> activity;
    // The video upload's percentage, shown as the tail when there is no activity.
    std::optional<qint64> videoPercent;
    // Whether the "Создать" button (shown for a missing report) can be pressed.
    bool canCreateReport = false;

    static MeetingRowStatus of(const Meeting& meeting, const std::optional<MeetingUploadProgress>& upload,
                               bool uploadStalled);
    static std::optional<QString> activityOf(const Meeting& meeting,
                                             const std::optional<MeetingUploadProgress>& upload,
                                             bool uploadStalled);
    // The text of the video tail: "видео N %".
    static QString videoTail(qint64 percent);
};

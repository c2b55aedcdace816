#pragma once

#include <QtGlobal>

#include <optional>

// How far one stage of a recording's upload has got. Two values are equal when their stage and
// whole percent agree, so a receiver that keeps only changes publishes at most one value per
// percent.
struct MeetingUploadProgress
{
    enum class Stage
    {
        preparing,
        audio,
        video
    };

    Stage stage = Stage::preparing;
    qint64 sent = 0;
    qint64 total = 0;

    // Nothing while the total is not positive; else sent×100/total, at most 100, truncated.
    std::optional<qint64> percent() const;

    friend bool operator==(const MeetingUploadProgress& a, const MeetingUploadProgress& b)
    {
        return a.stage == b.stage && a.percent() == b.percent();
    }
};

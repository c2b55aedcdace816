#pragma once

#include "Services/MeetingUpload/MeetingUploadProgress.h"

#include <QString>

#include <functional>
#include <optional>

// Turns bytes sent into calls of the queue's progress handler: the meeting reference, the
// progress (nothing: this reference's upload is no longer running) and a sequence number that is
// unique in the process and rises by one with every call, whatever thread makes it. The handler
// is called on the caller's thread, once per report, unthrottled.
struct UploadMeter
{
    using Handler = std::function<void(const QString& ref, std::optional<MeetingUploadProgress>, qint64 seq)>;

    QString ref;
    MeetingUploadProgress::Stage stage = MeetingUploadProgress::Stage::audio;
    qint64 total = 0;
    qint64 done = 0; // bytes of the stage finished before the file being sent
    Handler handler;

    // Reports min(total, done + sent) of total.
    void report(qint64 sent = 0) const;
    void finish() const;

private:
    static qint64 next();
};

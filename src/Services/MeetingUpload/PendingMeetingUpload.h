#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One recording waiting for upload, as the meetings list shows it. id is the recording folder's
// name; audioDone says that processing was requested.
struct PendingMeetingUpload
{
    QString id;
    QString title;
    QDateTime createdAt;
    bool audioDone = false;
    std::optional<QString> publicRef;

    friend bool operator==(const PendingMeetingUpload&, const PendingMeetingUpload&) = default;
};

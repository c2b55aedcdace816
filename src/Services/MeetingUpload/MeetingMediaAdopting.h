#pragma once

#include <QString>

// Takes an uploaded audio or video file into the meeting media cache (a move, keyed by the
// file's storage path), so it plays offline. Called on the upload queue's thread: an
// implementation must be safe to call from there. A failure leaves the file where it was.
class MeetingMediaAdopting
{
public:
    virtual ~MeetingMediaAdopting() = default;

    virtual void adopt(const QString& file, const QString& remotePath, const QString& meetingID) = 0;
};

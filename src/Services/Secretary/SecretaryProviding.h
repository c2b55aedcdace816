#pragma once

#include "Core/Base/Result.h"
#include "Models/Meetings/ChatMessage.h"
#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingPlayback.h"
#include "Models/Meetings/RecordingDraft.h"
#include "Services/Secretary/SecretaryError.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// How the meeting store reaches the meeting service: the network client, or an in-memory
// provider. Every operation can fail with a SecretaryError.
class SecretaryProviding
{
public:
    template <typename T>
    using Answer = QCoro::Task<Result<T, SecretaryError>>;

    virtual ~SecretaryProviding() = default;

    // The user's own meetings, then those shared with the user, each read in full.
    virtual Answer<QList<Meeting>> meetings() = 0;
    virtual Answer<void> deleteMeeting(QString meetingID) = 0;
    // Asks for a report and waits until it is ready or processing failed.
    virtual Answer<Meeting> generateReport(QString meetingID) = 0;
    virtual Answer<void> setTask(QString meetingID, QString taskID, bool done) = 0;
    virtual Answer<void> saveNotes(QString meetingID, QString notes) = 0;
    // Hands a finished recording over; the meeting as the server holds it once processing is queued.
    virtual Answer<Meeting> finishRecording(RecordingDraft draft) = 0;
    virtual Answer<Meeting> meeting(QString meetingID) = 0;
    virtual Answer<QString> ask(std::optional<QString> meetingID, QString question,
                                QList<ChatMessage> history, std::optional<QString> liveContext) = 0;
    // Adds a meeting shared by link; its reference.
    virtual Answer<QString> addShared(QString token) = 0;
    virtual Answer<std::optional<QString>> setShareLink(QString meetingID, bool enabled) = 0;
    virtual Answer<MeetingPlayback> playback(QString meetingID) = 0;
};

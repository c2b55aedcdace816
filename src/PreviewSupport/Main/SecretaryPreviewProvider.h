#pragma once

#include "Services/Secretary/SecretaryProviding.h"

#include <QDateTime>

// An in-memory meeting service for the gallery's meeting screens: a handful of sample meetings
// (own and shared, with and without a report) that answer every edit at once. It records nothing
// and answers no questions.
class SecretaryPreviewProvider : public SecretaryProviding
{
public:
    explicit SecretaryPreviewProvider(QList<Meeting> meetings) : m_meetings(std::move(meetings)) {}

    // Meetings of today and the days before `now`: a short report, a detailed one, one still
    // transcribing, one without a report and one shared with the user.
    static QList<Meeting> sampleMeetings(const QDateTime& now);

    Answer<QList<Meeting>> meetings() override;
    Answer<void> deleteMeeting(QString meetingID) override;
    Answer<Meeting> generateReport(QString meetingID) override;
    Answer<void> setTask(QString meetingID, QString taskID, bool done) override;
    Answer<void> saveNotes(QString meetingID, QString notes) override;
    Answer<Meeting> finishRecording(RecordingDraft draft) override;
    Answer<Meeting> meeting(QString meetingID) override;
    Answer<QString> ask(std::optional<QString> meetingID, QString question, QList<ChatMessage> history,
                        std::optional<QString> liveContext) override;
    Answer<QString> addShared(QString token) override;
    Answer<std::optional<QString>> setShareLink(QString meetingID, bool enabled) override;
    Answer<MeetingPlayback> playback(QString meetingID) override;

private:
    Meeting* find(const QString& meetingID);

    QList<Meeting> m_meetings;
};

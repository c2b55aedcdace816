#pragma once

#include "Services/Secretary/SecretaryProviding.h"

#include <QDateTime>

#include <chrono>
#include <memory>

// The meeting service in memory, for previews and tests: it starts with the sample meetings
// (MockSecretarySamples), keeps every change for its own life, builds a plain report from a
// meeting's transcript on request and answers questions with fixed Russian texts picked by words
// of the question. It records, uploads and sends nothing. Operations that wait do so first and then
// read and change the meetings in one step, so a deletion that ends during a report's wait makes
// the report fail. A meeting that does not exist is reported with the provider's own refusal
// ("NOT_FOUND"), which the store shows like any other. The meetings live as long as the last call
// under way.
class MockSecretaryProvider : public SecretaryProviding
{
public:
    struct Pauses
    {
        std::chrono::milliseconds call{250};
        std::chrono::milliseconds report{1600};
        std::chrono::milliseconds answer{950};
    };

    static constexpr auto kNotFoundCode = "NOT_FOUND";
    static constexpr auto kShareHost = "meetings.example.invalid";

    // The service's own pauses, samples dated from now.
    MockSecretaryProvider();
    explicit MockSecretaryProvider(Pauses pauses, const QDateTime& now = QDateTime::currentDateTime());

    static SecretaryError notFound();

    // Latest start first.
    Answer<QList<Meeting>> meetings() override;
    Answer<void> deleteMeeting(QString meetingID) override;
    // Replaces the report with a plain one whose overview is the transcript's text.
    Answer<Meeting> generateReport(QString meetingID) override;
    Answer<void> setTask(QString meetingID, QString taskID, bool done) override;
    Answer<void> saveNotes(QString meetingID, QString notes) override;
    // A new meeting of the user alone, started the draft's length ago.
    Answer<Meeting> finishRecording(RecordingDraft draft) override;
    Answer<Meeting> meeting(QString meetingID) override;
    // Without a meeting, about the latest own meeting that has a report.
    Answer<QString> ask(std::optional<QString> meetingID, QString question, QList<ChatMessage> history,
                        std::optional<QString> liveContext) override;
    // The first shared meeting (else the first meeting), whatever the token.
    Answer<QString> addShared(QString token) override;
    // A made-up link that is not stored; none when switched off.
    Answer<std::optional<QString>> setShareLink(QString meetingID, bool enabled) override;
    Answer<MeetingPlayback> playback(QString meetingID) override;

    // The canned answer to `question` about `meeting` (none: there is no meeting to talk about).
    static QString answer(const std::optional<Meeting>& meeting, const QString& question);

private:
    static Meeting* find(QList<Meeting>& meetings, const QString& meetingID);
    static std::optional<Meeting> latestReported(const QList<Meeting>& meetings);

    Pauses m_pauses;
    std::shared_ptr<QList<Meeting>> m_meetings;
};

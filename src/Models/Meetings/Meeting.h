#pragma once

#include "Models/Meetings/MeetingChapter.h"
#include "Models/Meetings/MeetingPerson.h"
#include "Models/Meetings/MeetingReport.h"
#include "Models/Meetings/SpeakerSegment.h"
#include "Models/Meetings/TranscriptLine.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One meeting, the user's own or one another user shared. Identified by id, the meeting's
// reference on the server. Times inside are whole seconds from the start of the recording.
struct Meeting
{
    QString id;
    QString title;
    QDateTime startedAt;
    qint64 durationSeconds = 0;
    QList<MeetingPerson> participants;
    std::optional<QString> sharedBy;
    std::optional<MeetingReport> report;
    bool isGeneratingReport = false;
    QList<TranscriptLine> transcript;
    QList<SpeakerSegment> segments;
    QList<MeetingChapter> chapters;
    QString myNotes;
    bool isProcessing = false;
    bool isTranscribing = false;
    bool reportStale = false;
    std::optional<QString> shareURL;

    // Shared with the user by someone else: sharedBy is present (even when empty).
    bool isShared() const { return sharedBy.has_value(); }
    // The server or the report is still at work on it.
    bool isBusy() const { return isProcessing || isTranscribing || isGeneratingReport; }
    // The first participant whose initials equal the key; names are never compared.
    std::optional<MeetingPerson> person(const QString& key) const;
    // The chapter playing at second `at`: the last one in list order begun by then, the first
    // before any has begun (or when `at` is not a number); nothing without chapters.
    std::optional<MeetingChapter> chapter(double at) const;

    friend bool operator==(const Meeting& a, const Meeting& b);
};

#pragma once

#include "Models/Meetings/Meeting.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The sample meetings an in-memory secretary starts with, dated relative to the moment it is made:
// "pending" (an untitled note 52 minutes old, no report), "sync" (today's release sync with a
// detailed report), "weights" and "onboarding" (twelve days back, plain reports) and "q4"
// (six days back, shared by a colleague). The people are five participants known by their initials;
// the first is the user.
class MockSecretarySamples
{
public:
    struct Line
    {
        QString at; // "mm:ss"
        QString speaker;
        QString text;
    };

    struct Description
    {
        QString id;
        QString title;
        QDateTime startedAt;
        qint64 durationSeconds = 0;
        QList<MeetingPerson> people;
        std::optional<QString> sharedBy;
        std::optional<MeetingReport> report;
        QList<Line> transcript;
        QStringList quotes;
    };

    MockSecretarySamples() = delete;

    static QList<MeetingPerson> people();
    // The participant with these initials among people(); the user's entry for an unknown key.
    static MeetingPerson person(const QString& initials);
    static MeetingPerson user();
    static QList<Meeting> meetings(const QDateTime& now);

    static QDateTime minutesAgo(int minutes, const QDateTime& now);
    // Today at hour:minute when that has passed, else `hoursBack` hours before now.
    static QDateTime todayAt(int hour, int minute, int hoursBack, const QDateTime& now);
    static QDateTime daysAgo(int days, int hour, int minute, const QDateTime& now);
    // "mm:ss" as seconds; 0 for anything that is not two whole numbers.
    static qint64 seconds(const QString& time);
    static Meeting make(const Description& description);
    // Speaker turns for the playback bar: a fixed pseudo-random sequence seeded by the title, each
    // turn 2 to 9 % of the meeting, gaps under 0.6 %, never the same speaker twice in a row.
    static QList<SpeakerSegment> segments(const QString& title, qint64 duration, const QStringList& speakers,
                                          const QStringList& quotes);
};

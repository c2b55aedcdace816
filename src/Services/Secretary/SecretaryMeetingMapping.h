#pragma once

#include "Models/Meetings/Meeting.h"
#include "Services/Secretary/SecretaryMeetingRecord.h"

#include <QDateTime>
#include <QHash>

#include <array>
#include <optional>

// Turns the meeting service's record into the application's Meeting. It never fails: absent
// members take their defaults here. Times become whole seconds (milliseconds divided, truncated),
// participants follow the record's speaker order, and the user ("Me") is "Вы" in colour 0.
class SecretaryMeetingMapping
{
public:
    static constexpr std::array<quint32, 7> kPalette{0x7C70C0, 0xE07A5F, 0x3D8A9A, 0x8A7FC8,
                                                     0x6C6A77, 0xB07CD8, 0x4CB574};
    static const QString& meKey();

    // now: the start time of a record whose start cannot be read.
    static Meeting meeting(const SecretaryMeetingRecord& record,
                           const QDateTime& now = QDateTime::currentDateTimeUtc());

    // The upper-cased first letters of the first two words, or "?".
    static QString initials(const QString& name);
    // The text when it has at most 60 characters; else cut at the last blank of the first 60,
    // punctuation and blanks trimmed, and "…" added.
    static QString shortQuote(const QString& text);
    static QString assignee(const std::optional<QString>& hint,
                            const QList<SecretaryMeetingRecord::Speaker>& speakers,
                            const QHash<QString, MeetingPerson>& people);
    // RFC 3339 with a zone designator, with or without fractional seconds.
    static std::optional<QDateTime> parseDate(const QString& text);
};

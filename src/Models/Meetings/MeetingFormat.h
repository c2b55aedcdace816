#pragma once

#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingCalendar.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class Clipboard;

// How meetings read on screen and as plain text: clocks, lengths, participant counts, day words,
// the one-line descriptions of a meeting, and the report and transcript the user copies into other
// applications. Dates are read in the given calendar (the system's when none is given).
class MeetingFormat
{
public:
    // "mm:ss" under an hour, "h:mm:ss" from one hour on, hours never folded into days; a negative
    // count reads as zero.
    static QString clock(qint64 seconds);
    // Whole minutes, rounded half away from zero and at least one: "N мин", "N ч", "N ч M мин".
    static QString duration(qint64 seconds);
    // The count with the Russian word for participant in its plural form.
    static QString participantsLabel(qint64 count);

    // "Сегодня", "Вчера" or the weekday, day and month in the locale's arrangement.
    static QString dayWord(const QDateTime& date, const MeetingCalendar& calendar);
    static QString dayWord(const QDateTime& date);
    // "Сегодня, 17 дек." and "Вчера, ..." with the day and month; otherwise as dayWord.
    static QString dayLabel(const QDateTime& date, const MeetingCalendar& calendar);
    static QString dayLabel(const QDateTime& date);
    // The time of day as hours and minutes, in the locale's own style.
    static QString shortTime(const QDateTime& date, const MeetingCalendar& calendar);

    // A row's second line: start time · length · who shared it, or the participants when more than one.
    static QString rowMeta(const Meeting& meeting, const MeetingCalendar& calendar);
    static QString rowMeta(const Meeting& meeting);
    // Day · start time · length [· participants when more than one]; never the sharer.
    static QString fullMeta(const Meeting& meeting, const MeetingCalendar& calendar);
    static QString fullMeta(const Meeting& meeting);

    // The report as plain text; nothing when the meeting has none.
    static std::optional<QString> reportText(const Meeting& meeting, const MeetingCalendar& calendar);
    // The transcript as plain text: title, meta, an empty line, then "mm:ss Name: text" per line.
    static QString transcriptText(const Meeting& meeting, const MeetingCalendar& calendar);
    // "• text — who, срок: due"; who is the participant's name when the assignee key names one.
    static QString taskLine(const MeetingTask& task, const Meeting& meeting);
    // The labelled fields of a protocol item that are not the empty string, in a fixed order.
    static QList<std::pair<QString, QString>> protocolFields(const MeetingProtocolItem& item);

    // Put the text on the clipboard, replacing what it held.
    static void copy(const QString& text, Clipboard& clipboard);
    // Copies the report; a meeting without one leaves the clipboard as it was.
    static void copyReport(const Meeting& meeting, Clipboard& clipboard);
    static void copyTranscript(const Meeting& meeting, Clipboard& clipboard);
};

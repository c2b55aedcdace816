#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The texts and dates the usage figures are shown with. Every call works from the arguments alone.
class UsageSessionFormatting
{
public:
    UsageSessionFormatting() = delete;

    // Whole minutes, their unit, the remaining seconds as two digits and theirs, in the interface
    // language: 65 gives "1 мин 05 с" ("1m 05s" in English). Minutes are not carried into hours;
    // both parts truncate toward zero.
    static QString durationLabel(qint64 seconds);

    // "∞" below 0, hours with one decimal and "h" from 60 on, else minutes with one decimal and
    // "m"; the decimal separator is always a point.
    static QString minutesLabel(double minutes);

    // The locale's digit grouping with a plain space between the groups: 1234567 gives "1 234 567".
    static QString wordsLabel(qint64 words);
    // "∞" for a negative limit (no limit), else wordsLabel.
    static QString wordsLimitLabel(qint64 limit);

    // An internet date-time with a "Z" or "±hh:mm" zone, with or without fractional seconds;
    // nothing for any other form (a date alone, a time without a zone).
    static std::optional<QDateTime> parseISO8601(const QString& text);

    // "MMM d, yyyy" in the user's locale.
    static QString monthDayYear(const QDateTime& date);

    // "Resets on " and the first day of next month as "MMM d"; empty when it cannot be formed.
    static QString nextResetMonthDay(const QDateTime& now = QDateTime::currentDateTime());

    // Whole days from `now` to the first day of the next month in local time, never below 0.
    static int daysUntilNextMonthReset(const QDateTime& now = QDateTime::currentDateTime());

    // The first day of the month after the one `now` falls in, at local midnight.
    static QDateTime nextMonthStart(const QDateTime& now);
};

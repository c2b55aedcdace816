#pragma once

#include <QDateTime>
#include <QString>

// The texts and dates the usage figures are shown with. Every call works from the arguments alone.
class UsageSessionFormatting
{
public:
    UsageSessionFormatting() = delete;

    // Whole minutes, "m ", the remaining seconds as two digits and "s": 65 gives "1m 05s". Minutes
    // are not carried into hours; both parts truncate toward zero.
    static QString durationLabel(qint64 seconds);

    // Whole days from `now` to the first day of the next month in local time, never below 0.
    static int daysUntilNextMonthReset(const QDateTime& now = QDateTime::currentDateTime());

    // The first day of the month after the one `now` falls in, at local midnight.
    static QDateTime nextMonthStart(const QDateTime& now);
};

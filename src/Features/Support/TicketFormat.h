#pragma once

#include <QDateTime>
#include <QString>

// The dates of the support screens, in the user's locale and local time.
class TicketFormat
{
public:
    TicketFormat() = delete;

    // "сегодня, 14:05", "вчера, 09:30", else the day.
    static QString updated(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTime());
    // The day of the month and the abbreviated month: "3 дек.".
    static QString day(const QDateTime& date);
    // The day, ", " and the short time.
    static QString messageTime(const QDateTime& date);
};

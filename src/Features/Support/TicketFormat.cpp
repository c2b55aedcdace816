/*
 * Turns ticket times into short text, reading each in the local time zone and taking the clock
 * format and day order from the default QLocale; the plain day text is the piece that the other
 * two methods build on.
 */
#include "Features/Support/TicketFormat.h"

#include "Platform/LocaleDateText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimeZone>

// Calendar days are compared, not hours passed: 23:50 seen at 00:10 reads as yesterday. Older
// dates, and dates after today, fall through to the plain day.
QString TicketFormat::updated(const QDateTime& date, const QDateTime& now)
{
    const QDateTime local = date.toLocalTime();
    const QString time = QLocale().toString(local.time(), QLocale::ShortFormat);
    const QDate today = now.toLocalTime().date();
    if (local.date() == today) {
        return QCoreApplication::translate("TicketFormat", "сегодня, %1").arg(time);
    }
    if (local.date() == today.addDays(-1)) {
        return QCoreApplication::translate("TicketFormat", "вчера, %1").arg(time);
    }
    return day(date);
}

QString TicketFormat::day(const QDateTime& date)
{
    // The locale's own order, as the meetings write a day: "27 дек." in Russian, "Dec 27" in English.
    return LocaleDateText::format(date, QStringLiteral("dMMM"), QLocale(), QTimeZone::systemTimeZone());
}

QString TicketFormat::messageTime(const QDateTime& date)
{
    return day(date) + QStringLiteral(", ") +
           QLocale().toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

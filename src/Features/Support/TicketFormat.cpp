#include "Features/Support/TicketFormat.h"

#include <QCoreApplication>
#include <QLocale>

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
    return QLocale().toString(date.toLocalTime().date(), QStringLiteral("d MMM"));
}

QString TicketFormat::messageTime(const QDateTime& date)
{
    return day(date) + QStringLiteral(", ") +
           QLocale().toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

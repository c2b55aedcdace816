/*
 * Turns counts, durations and dates into display text and works out the monthly reset. The day
 * count and the reset text both build on nextMonthStart() and fall back to 0 or an empty text when
 * it is invalid. Negative minutes and limits show as "∞".
 */
#include "Services/Usage/UsageSessionFormatting.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

QString UsageSessionFormatting::durationLabel(qint64 seconds)
{
    return QCoreApplication::translate("UsageSessionFormatting", "%1 мин %2 с")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QDateTime UsageSessionFormatting::nextMonthStart(const QDateTime& now)
{
    const QDate today = now.date();
    // Steps from the first of the month, so the result is a first too: 15 December 2025 goes to 1
    // December, then 1 January 2026.
    return QDate(today.year(), today.month(), 1).addMonths(1).startOfDay();
}

int UsageSessionFormatting::daysUntilNextMonthReset(const QDateTime& now)
{
    const QDateTime reset = nextMonthStart(now);
    if (!reset.isValid()) {
        return 0;
    }
    // Part days are dropped: 36 hours before the reset gives 1, 12 hours before it gives 0.
    const qint64 days = now.secsTo(reset) / (24 * 60 * 60);
    return days < 0 ? 0 : int(days);
}

QString UsageSessionFormatting::minutesLabel(double minutes)
{
    if (minutes < 0) {
        return QStringLiteral("∞");
    }
    // 59.5 gives "59.5m" and 90 gives "1.5h".
    if (minutes >= 60) {
        return QString::asprintf("%.1fh", minutes / 60);
    }
    return QString::asprintf("%.1fm", minutes);
}

QString UsageSessionFormatting::wordsLabel(qint64 words)
{
    const QLocale locale;
    QString text = locale.toString(words);
    return text.replace(locale.groupSeparator(), QStringLiteral(" "));
}

QString UsageSessionFormatting::wordsLimitLabel(qint64 limit)
{
    return limit < 0 ? QStringLiteral("∞") : wordsLabel(limit);
}

std::optional<QDateTime> UsageSessionFormatting::parseISO8601(const QString& text)
{
    // Qt also reads a date alone or a time without a zone; those are refused first.
    static const QRegularExpression internetDateTime(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!internetDateTime.match(text).hasMatch()) {
        return std::nullopt;
    }
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The pattern checks digits only, so a month 13 gets this far and is refused here.
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed;
}

QString UsageSessionFormatting::monthDayYear(const QDateTime& date)
{
    // Converted to local time before the date is taken, because the day can differ: 23:30 UTC on
    // 31 May is 1 June at +03:00.
    return QLocale().toString(date.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

QString UsageSessionFormatting::nextResetMonthDay(const QDateTime& now)
{
    const QDateTime reset = nextMonthStart(now);
    if (!reset.isValid()) {
        return {};
    }
    return QStringLiteral("Resets on ") + QLocale().toString(reset.date(), QStringLiteral("MMM d"));
}

#include "Features/Usage/UsageSessionFormatting.h"

QString UsageSessionFormatting::durationLabel(qint64 seconds)
{
    return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QDateTime UsageSessionFormatting::nextMonthStart(const QDateTime& now)
{
    const QDate today = now.date();
    return QDate(today.year(), today.month(), 1).addMonths(1).startOfDay();
}

int UsageSessionFormatting::daysUntilNextMonthReset(const QDateTime& now)
{
    const QDateTime reset = nextMonthStart(now);
    if (!reset.isValid()) {
        return 0;
    }
    const qint64 days = now.secsTo(reset) / (24 * 60 * 60);
    return days < 0 ? 0 : int(days);
}

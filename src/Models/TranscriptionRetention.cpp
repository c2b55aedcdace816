#include "Models/TranscriptionRetention.h"

QDateTime TranscriptionRetention::cutoff(const QDateTime& now, const QTimeZone& zone)
{
    const QDate today = now.toTimeZone(zone).date();
    const QDateTime startOfToday = today.startOfDay(zone);
    const QDate first = today.addDays(-(days - 1));
    if (!first.isValid()) {
        return startOfToday;
    }
    const QDateTime start = first.startOfDay(zone);
    return start.isValid() ? start : startOfToday;
}

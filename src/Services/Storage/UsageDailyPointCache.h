#pragma once

#include "Models/Usage/CachedUsageDailyPoint.h"
#include "Models/Usage/UsageDailyPoint.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class LocalStore;

// The per-day usage table of the local cache, keyed by the "yyyy-MM-dd" day text.
class UsageDailyPointCache
{
public:
    explicit UsageDailyPointCache(LocalStore& store) : m_store(store) {}

    // Merges the points by day in one transaction: a stored day takes the point's figures, a new
    // day becomes a row; nothing is deleted. Of two points with one day the later one wins.
    void upsertDailyPoints(const QList<UsageDailyPoint>& points);

    // The rows whose day lies from firstDay to lastDay, both included, in day order. The days
    // are zero-padded, so text order is calendar order.
    QList<CachedUsageDailyPoint> points(const QString& firstDay, const QString& lastDay) const;

    // Months ("yyyy-MM") whose days were fetched after the month had ended: their figures are
    // final and need not be asked for again.
    void markMonthsComplete(const QStringList& months);
    QSet<QString> completeMonths() const;

private:
    LocalStore& m_store;
};

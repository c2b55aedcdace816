#include "Services/Storage/UsageDailyPointCache.h"

#include "Services/Storage/LocalStore.h"

#include <QSqlQuery>

void UsageDailyPointCache::upsertDailyPoints(const QList<UsageDailyPoint>& points)
{
    if (points.isEmpty()) {
        return;
    }
    m_store.transaction([&] {
        QSqlQuery upsert = m_store.prepare(QStringLiteral(
            "INSERT INTO CachedUsageDailyPoint (day, wordsUsed, sessionsCount, durationSeconds, "
            "activityLevel)"
            " VALUES (?, ?, ?, ?, ?)"
            " ON CONFLICT(day) DO UPDATE SET wordsUsed = excluded.wordsUsed,"
            " sessionsCount = excluded.sessionsCount, durationSeconds = excluded.durationSeconds,"
            " activityLevel = excluded.activityLevel"));
        for (const UsageDailyPoint& point : points) {
            const CachedUsageDailyPoint row = CachedUsageDailyPoint::fromPoint(point);
            upsert.bindValue(0, LocalStore::text(row.day));
            upsert.bindValue(1, row.wordsUsed);
            upsert.bindValue(2, row.sessionsCount);
            upsert.bindValue(3, row.durationSeconds);
            upsert.bindValue(4, row.activityLevel);
            if (!m_store.exec(upsert)) {
                return false;
            }
        }
        return true;
    });
}

QList<CachedUsageDailyPoint> UsageDailyPointCache::points(const QString& firstDay,
                                                          const QString& lastDay) const
{
    QSqlQuery query = m_store.prepare(
        QStringLiteral("SELECT day, wordsUsed, sessionsCount, durationSeconds, activityLevel"
                       " FROM CachedUsageDailyPoint WHERE day >= ? AND day <= ? ORDER BY day"));
    query.bindValue(0, firstDay);
    query.bindValue(1, lastDay);
    QList<CachedUsageDailyPoint> rows;
    if (!m_store.exec(query)) {
        return rows;
    }
    while (query.next()) {
        rows.append(CachedUsageDailyPoint{query.value(0).toString(), query.value(1).toLongLong(),
                                          query.value(2).toLongLong(), query.value(3).toLongLong(),
                                          query.value(4).toLongLong()});
    }
    return rows;
}

void UsageDailyPointCache::markMonthsComplete(const QStringList& months)
{
    if (months.isEmpty()) {
        return;
    }
    m_store.transaction([&] {
        QSqlQuery insert =
            m_store.prepare(QStringLiteral("INSERT OR IGNORE INTO CompleteUsageMonth (month) VALUES (?)"));
        for (const QString& month : months) {
            insert.bindValue(0, LocalStore::text(month));
            if (!m_store.exec(insert)) {
                return false;
            }
        }
        return true;
    });
}

QSet<QString> UsageDailyPointCache::completeMonths() const
{
    QSqlQuery query = m_store.prepare(QStringLiteral("SELECT month FROM CompleteUsageMonth"));
    QSet<QString> months;
    if (!m_store.exec(query)) {
        return months;
    }
    while (query.next()) {
        months.insert(query.value(0).toString());
    }
    return months;
}

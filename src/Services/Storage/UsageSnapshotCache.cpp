#include "Services/Storage/UsageSnapshotCache.h"

#include "Services/Storage/LocalStore.h"

#include <QSqlQuery>

std::optional<CachedUsageSnapshot> UsageSnapshotCache::load() const
{
    QSqlQuery query = m_store.prepare(QStringLiteral(
        "SELECT id, wordsUsed, wordsLimit, daysUntilReset FROM CachedUsageSnapshot WHERE id = ? LIMIT 1"));
    query.bindValue(0, QLatin1String(CachedUsageSnapshot::singletonID));
    if (!m_store.exec(query) || !query.next()) {
        return std::nullopt;
    }
    CachedUsageSnapshot row{query.value(0).toString(), query.value(1).toLongLong(),
                            query.value(2).toLongLong()};
    if (!query.value(3).isNull()) {
        row.daysUntilReset = query.value(3).toLongLong();
    }
    return row;
}

void UsageSnapshotCache::save(const UsageSummary& summary)
{
    QSqlQuery upsert = m_store.prepare(QStringLiteral(
        "INSERT INTO CachedUsageSnapshot (id, wordsUsed, wordsLimit, daysUntilReset) VALUES (?, ?, ?, ?)"
        " ON CONFLICT(id) DO UPDATE SET wordsUsed = excluded.wordsUsed, wordsLimit = excluded.wordsLimit,"
        " daysUntilReset = COALESCE(excluded.daysUntilReset, CachedUsageSnapshot.daysUntilReset)"));
    upsert.bindValue(0, QLatin1String(CachedUsageSnapshot::singletonID));
    upsert.bindValue(1, summary.words_used);
    upsert.bindValue(2, summary.words_limit);
    upsert.bindValue(3, summary.days_until_reset ? QVariant(*summary.days_until_reset)
                                                 : QVariant(QMetaType::fromType<qint64>()));
    m_store.exec(upsert);
}

void UsageSnapshotCache::remove()
{
    QSqlQuery query = m_store.prepare(QStringLiteral("DELETE FROM CachedUsageSnapshot WHERE id = ?"));
    query.bindValue(0, QLatin1String(CachedUsageSnapshot::singletonID));
    m_store.exec(query);
}

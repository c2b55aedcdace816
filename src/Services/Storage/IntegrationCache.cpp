/*
 * Reads the CachedIntegration table and brings it in line with a new list, through LocalStore. The
 * replacement updates or inserts by name, then deletes the names the list did not mention, all in
 * one transaction, so a failure part way leaves the earlier rows in place.
 */
#include "Services/Storage/IntegrationCache.h"

#include "Services/Storage/LocalStore.h"

#include <QSet>
#include <QSqlQuery>

QList<CachedIntegration> IntegrationCache::all() const
{
    // The values are read by position below, so the column order here must match the field order
    // of CachedIntegration.
    QSqlQuery query = m_store.prepare(
        QStringLiteral("SELECT name, displayName, integrationDescription, integrationType, fixedActionType,"
                       " isEnabled, configData, configSchemaData FROM CachedIntegration"));
    QList<CachedIntegration> rows;
    if (!m_store.exec(query)) {
        return rows;
    }
    while (query.next()) {
        rows.append(CachedIntegration{query.value(0).toString(), query.value(1).toString(),
                                      query.value(2).toString(), query.value(3).toString(),
                                      query.value(4).toString(), query.value(5).toBool(),
                                      query.value(6).toByteArray(), query.value(7).toByteArray()});
    }
    return rows;
}

void IntegrationCache::replaceCachedIntegrations(const QList<IntegrationRow>& rows)
{
    // Names that are stored but not yet seen in the new list. With "a" and "b" stored and a list
    // of "b" and "c", it starts as {a, b}, "b" is taken out, "c" was never in it, and "a" is what
    // gets deleted.
    QSet<QString> leftOver;
    for (const CachedIntegration& stored : all()) {
        leftOver.insert(stored.name);
    }
    m_store.transaction([&] {
        // The conflict clause updates the stored row in place, where INSERT OR REPLACE would
        // delete it and insert another; "excluded" stands for the values the insert brought.
        QSqlQuery upsert = m_store.prepare(QStringLiteral(
            "INSERT INTO CachedIntegration (name, displayName, integrationDescription, integrationType,"
            " fixedActionType, isEnabled, configData, configSchemaData) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT(name) DO UPDATE SET displayName = excluded.displayName,"
            " integrationDescription = excluded.integrationDescription,"
            " integrationType = excluded.integrationType, fixedActionType = excluded.fixedActionType,"
            " isEnabled = excluded.isEnabled, configData = excluded.configData,"
            " configSchemaData = excluded.configSchemaData"));
        for (const IntegrationRow& row : rows) {
            const CachedIntegration cached = CachedIntegration::fromRow(row);
            // The columns are NOT NULL, so a null string bound directly would fail the statement
            // and with it the whole replacement.
            upsert.bindValue(0, LocalStore::text(cached.name));
            upsert.bindValue(1, LocalStore::text(cached.displayName));
            upsert.bindValue(2, LocalStore::text(cached.integrationDescription));
            upsert.bindValue(3, LocalStore::text(cached.integrationType));
            upsert.bindValue(4, LocalStore::text(cached.fixedActionType));
            upsert.bindValue(5, cached.isEnabled);
            upsert.bindValue(6, LocalStore::blob(cached.configData));
            upsert.bindValue(7, LocalStore::blob(cached.configSchemaData));
            if (!m_store.exec(upsert)) {
                // Returning false makes the store roll back the rows already written in this call.
                return false;
            }
            // For a repeated name this second removal does nothing, and the upsert has already
            // overwritten the earlier values.
            leftOver.remove(cached.name);
        }
        QSqlQuery remove = m_store.prepare(QStringLiteral("DELETE FROM CachedIntegration WHERE name = ?"));
        for (const QString& name : std::as_const(leftOver)) {
            remove.bindValue(0, name);
            if (!m_store.exec(remove)) {
                return false;
            }
        }
        return true;
    });
}

#include "Services/Storage/VoiceCommandCache.h"

#include "Services/Storage/LocalStore.h"

#include <QSet>
#include <QSqlQuery>

QList<CachedVoiceCommand> VoiceCommandCache::all() const
{
    QSqlQuery query = m_store.prepare(QStringLiteral(
        "SELECT id, name, displayName, commandDescription, isActive, sortOrder FROM CachedVoiceCommand"));
    QList<CachedVoiceCommand> rows;
    if (!m_store.exec(query)) {
        return rows;
    }
    while (query.next()) {
        rows.append(CachedVoiceCommand{query.value(0).toString(), query.value(1).toString(),
                                       query.value(2).toString(), query.value(3).toString(),
                                       query.value(4).toBool(), query.value(5).toLongLong()});
    }
    return rows;
}

void VoiceCommandCache::replaceCachedCommands(const QList<CommandRecord>& records)
{
    QSet<QString> leftOver;
    for (const CachedVoiceCommand& row : all()) {
        leftOver.insert(row.id);
    }
    m_store.transaction([&] {
        QSqlQuery upsert = m_store.prepare(QStringLiteral(
            "INSERT INTO CachedVoiceCommand (id, name, displayName, commandDescription, isActive, sortOrder)"
            " VALUES (?, ?, ?, ?, ?, ?)"
            " ON CONFLICT(id) DO UPDATE SET name = excluded.name, displayName = excluded.displayName,"
            " commandDescription = excluded.commandDescription, isActive = excluded.isActive,"
            " sortOrder = excluded.sortOrder"));
        for (const CommandRecord& record : records) {
            const CachedVoiceCommand row = CachedVoiceCommand::fromRecord(record);
            upsert.bindValue(0, LocalStore::text(row.id));
            upsert.bindValue(1, LocalStore::text(row.name));
            upsert.bindValue(2, LocalStore::text(row.displayName));
            upsert.bindValue(3, LocalStore::text(row.commandDescription));
            upsert.bindValue(4, row.isActive);
            upsert.bindValue(5, row.sortOrder);
            if (!m_store.exec(upsert)) {
                return false;
            }
            leftOver.remove(row.id);
        }
        QSqlQuery remove = m_store.prepare(QStringLiteral("DELETE FROM CachedVoiceCommand WHERE id = ?"));
        for (const QString& id : std::as_const(leftOver)) {
            remove.bindValue(0, id);
            if (!m_store.exec(remove)) {
                return false;
            }
        }
        return true;
    });
}

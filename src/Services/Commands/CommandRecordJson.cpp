/*
 * Converts a CommandRecord to and from JSON under the same six keys, so a key changed in one
 * direction must change in the other.
 */
#include "Services/Commands/CommandRecordJson.h"

#include "Services/Network/JsonReader.h"

Result<CommandRecord, RestError> CommandRecordJson::decode(const QJsonObject& object)
{
    JsonReader reader(object);
    // The values fill the record by position, so their order must follow the order of its fields.
    CommandRecord record{
        reader.string(QStringLiteral("id")),           reader.string(QStringLiteral("name")),
        reader.string(QStringLiteral("display_name")), reader.string(QStringLiteral("description")),
        reader.boolean(QStringLiteral("is_active")),   reader.int64(QStringLiteral("sort_order"))};
    // One check after all six reads is enough; on failure the partly filled record is discarded.
    if (reader.failed()) {
        return makeError(reader.error());
    }
    return record;
}

QJsonObject CommandRecordJson::encode(const CommandRecord& record)
{
    return QJsonObject{{QStringLiteral("id"), record.id},
                       {QStringLiteral("name"), record.name},
                       {QStringLiteral("display_name"), record.display_name},
                       {QStringLiteral("description"), record.description},
                       {QStringLiteral("is_active"), record.is_active},
                       {QStringLiteral("sort_order"), record.sort_order}};
}

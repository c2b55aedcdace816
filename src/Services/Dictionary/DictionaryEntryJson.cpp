#include "Services/Dictionary/DictionaryEntryJson.h"

#include "Services/Network/JsonReader.h"

Result<DictionaryEntry, RestError> DictionaryEntryJson::decode(const QJsonObject& object)
{
    JsonReader reader(object);
    DictionaryEntry entry{reader.string(QStringLiteral("id")), reader.string(QStringLiteral("heard")),
                          reader.string(QStringLiteral("replacement"))};
    entry.kind = DictionaryEntry::kindFromRawValue(reader.string(QStringLiteral("kind")))
                     .value_or(DictionaryEntry::Kind::term);
    entry.isEnabled = reader.boolean(QStringLiteral("is_enabled"));
    if (reader.failed()) {
        return makeError(reader.error());
    }
    return entry;
}

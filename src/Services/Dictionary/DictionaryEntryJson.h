#pragma once

#include "Core/Base/Result.h"
#include "Services/Dictionary/DictionaryEntry.h"
#include "Services/Network/RestError.h"

#include <QJsonObject>

// The server's JSON form of a dictionary entry: "id", "heard", "replacement", "kind" and
// "is_enabled", each required with its own type. A kind this client does not know reads as a term.
class DictionaryEntryJson
{
public:
    static Result<DictionaryEntry, RestError> decode(const QJsonObject& object);
};

#pragma once

#include "Core/Base/Result.h"
#include "Models/Commands/CommandRecord.h"
#include "Services/Network/RestError.h"

#include <QJsonObject>

// The JSON form of a CommandRecord: all six keys, each required with its own type.
class CommandRecordJson
{
public:
    static Result<CommandRecord, RestError> decode(const QJsonObject& object);
    static QJsonObject encode(const CommandRecord& record);
};

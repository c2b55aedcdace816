#pragma once

#include "Core/Base/Result.h"
#include "Models/DetectedCommand.h"
#include "Services/Network/RestError.h"

#include <QJsonObject>

#include <optional>

// The server's answer to a command detection: "detected" (required) and "command" (optional; an
// object with "id", "name", "display_name" and an optional "matched_text"). A command the answer
// names is only taken when "detected" is true; it must be well-formed either way.
class DetectedCommandJson
{
public:
    static Result<std::optional<DetectedCommand>, RestError> decode(const QJsonObject& object);
};

#pragma once

#include "Core/Base/Result.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// The parameters of an action: the link of "open_url", the script and its target application of
// "applescript". A missing or null key gives none.
struct AgentActionPayload
{
    std::optional<QString> url;
    std::optional<QString> script;
    std::optional<QString> appName;

    // Fails with a description when the value is not an object or a key holds a non-string.
    static Result<AgentActionPayload, QString> decode(const QJsonValue& value);

    bool operator==(const AgentActionPayload&) const = default;
};

#pragma once

#include <QString>

#include <optional>

// What the client does with a transformed text. The wire names are the server's; any other name
// makes the whole answer undecodable.
enum class AgentActionType
{
    Paste,
    ShowResult,
    OpenURL,
    AppleScript
};

QString agentActionTypeRawValue(AgentActionType type);
std::optional<AgentActionType> agentActionTypeFromRawValue(const QString& rawValue);

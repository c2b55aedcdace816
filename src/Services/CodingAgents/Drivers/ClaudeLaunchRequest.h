#pragma once

#include "Services/CodingAgents/Choice/KesAgent.h"
#include "Services/CodingAgents/Drivers/ClaudeSession.h"
#include "Services/CodingAgents/Memory/KesMemory.h"

#include <QString>

#include <optional>
#include <variant>

// Why an agent process could not be launched.
enum class ClaudeLaunchFailure
{
    noClaude,       // no agent program, or it did not start
    noInstructions, // the system prompt could not be read or written
    noHands,        // the desktop-control helper is missing
};

QString claudeLaunchFailureName(ClaudeLaunchFailure failure);

// What a brain asks of each launch.
struct ClaudeLaunchRequest
{
    std::optional<QString> model;
    // The agent session to resume.
    std::optional<QString> resume;
    AgentRole role = AgentRole::solo;
    std::optional<qint64> taskID;
    // The memory vault, prepared, when it is on.
    std::optional<KesMemory> memory;
};

using ClaudeLaunchResult = std::variant<ClaudeLaunch, ClaudeLaunchFailure>;

#pragma once

#include "Core/Protocols/KesAgentBrain.h"
#include "Services/CodingAgents/Choice/KesBrainSettings.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

// The part a local agent plays: the one agent of a conversation, the conversational front agent
// that hands longer work to background executors, or the agent of one background task.
enum class AgentRole
{
    solo,
    orchestrator,
    executor,
};

QString agentRoleName(AgentRole role);

// Where the agents' programs are looked for: the home folder and the executable test.
struct AgentProgramLookup
{
    QString home = AgentPrograms::defaultHome();
    AgentPrograms::ExecutableTest isExecutable = AgentPrograms::isExecutableFile;
};

// Which local agent the voice layer runs, and the making of its brain. The drivers of the agents
// register their brain makers here (the composition root does, once); a kind without a maker gives
// no brain, and codex never has one. Every read looks for the programs afresh.
class KesAgent
{
public:
    using BrainMaker = std::function<std::unique_ptr<KesAgentBrain>(AgentRole role)>;

    using Programs = AgentProgramLookup;

    // Every build of this application can run local agents.
    static constexpr bool isSupportedBuild = true;

    explicit KesAgent(KesBrainSettings& settings, Programs programs = {});

    // The agent to run: the chosen kind when its program is found (without a choice, Claude Code
    // when the earlier version's switch is on and its program is found); none otherwise. Whether
    // the user is signed in is not looked at.
    std::optional<KesBrainKind> current() const;
    bool isEnabled() const { return current().has_value(); }
    // The orchestrator option is on (read first; when off no program is looked for) and an agent
    // is usable.
    bool orchestratorAvailable() const;

    // A new brain of that kind for the role; starts nothing. None for codex and for a kind whose
    // driver is not registered.
    std::unique_ptr<KesAgentBrain> make(KesBrainKind kind, AgentRole role = AgentRole::solo) const;
    void registerBrain(KesBrainKind kind, BrainMaker maker);

    const KesBrainSettings& settings() const { return m_settings; }

private:
    KesBrainSettings& m_settings;
    Programs m_programs;
    QHash<int, BrainMaker> m_makers;
};

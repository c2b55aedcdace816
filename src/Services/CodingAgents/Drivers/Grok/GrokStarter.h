#pragma once

#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"
#include "Services/CodingAgents/Drivers/Grok/GrokACPBrain.h"

#include <optional>
#include <variant>

// Prepares each start of the Grok agent over the Agent Client Protocol: the program, the sign-in,
// the system prompt (also written into the role's private agent profile), the working folder and
// the environment that switches the agent's own memory, skills, servers and hooks off.
class GrokStarter
{
public:
    static constexpr auto orchestratorModel = "grok-4.7-build-fast";

    struct Memory
    {
        QString root;
        QString instructions;
    };

    explicit GrokStarter(const ClaudeLaunchMaker& launch);

    std::variant<GrokStart, QString> start(AgentRole role, std::optional<qint64> taskID,
                                           const std::optional<Memory>& memory, bool fast) const;

    static QString grokNote();
    static QString orchestratorToolNote();
    static QString profileText(AgentRole role, const QString& prompt);

private:
    const ClaudeLaunchMaker& m_launch;
};

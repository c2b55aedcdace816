/*
 * Decides which agent runs from the stored choice and a fresh look for its program, and builds
 * brains through makers registered by kind. Registration has to come before make(), which gives
 * null for a kind it does not find.
 */
#include "Services/CodingAgents/Choice/KesAgent.h"

QString agentRoleName(AgentRole role)
{
    switch (role) {
    case AgentRole::solo:
        return QStringLiteral("solo");
    case AgentRole::orchestrator:
        return QStringLiteral("orchestrator");
    case AgentRole::executor:
        return QStringLiteral("executor");
    }
    return {};
}

KesAgent::KesAgent(KesBrainSettings& settings, Programs programs)
    : m_settings(settings), m_programs(std::move(programs))
{}

std::optional<KesBrainKind> KesAgent::current() const
{
    if (!isSupportedBuild) {
        return std::nullopt;
    }
    const std::optional<KesBrainKind> chosen = m_settings.brain();
    auto claudeFound = [this] {
        return AgentPrograms::claude(m_programs.home, m_programs.isExecutable).has_value();
    };
    // The older switch counts only while no choice is stored. A chosen agent whose program is gone
    // gives none; it does not fall back to another agent.
    if (!chosen) {
        if (m_settings.legacyClaudeSwitch() && claudeFound()) {
            return KesBrainKind::claude;
        }
        return std::nullopt;
    }
    switch (*chosen) {
    case KesBrainKind::claude:
        return claudeFound() ? chosen : std::nullopt;
    // A stored codex choice is a valid value but never runs, whether or not its program is
    // installed.
    case KesBrainKind::codex:
        return std::nullopt;
    case KesBrainKind::grok:
        return AgentPrograms::grok(m_programs.home, m_programs.isExecutable) ? chosen : std::nullopt;
    }
    return std::nullopt;
}

bool KesAgent::orchestratorAvailable() const
{
    return m_settings.orchestratorEnabled() && isEnabled();
}

std::unique_ptr<KesAgentBrain> KesAgent::make(KesBrainKind kind, AgentRole role) const
{
    if (kind == KesBrainKind::codex) {
        return nullptr;
    }
    const auto maker = m_makers.constFind(static_cast<int>(kind));
    return maker == m_makers.cend() ? nullptr : (*maker)(role);
}

void KesAgent::registerBrain(KesBrainKind kind, BrainMaker maker)
{
    // Registering a kind again replaces its earlier maker.
    m_makers.insert(static_cast<int>(kind), std::move(maker));
}

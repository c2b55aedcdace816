/*
 * Registers the factory that builds a ClaudeBrain for a role and wires it to the settings, the
 * launch maker and a journal. The launcher and vault closures read the settings at launch time, so
 * a changed model or memory switch takes effect with the next process, not the running one. They
 * hold the settings and the process launcher by reference, so both must outlive the brains.
 */
#include "Services/CodingAgents/Drivers/Claude/ClaudeDriver.h"

#include "Services/CodingAgents/Drivers/Claude/ClaudeBrain.h"
#include "Services/CodingAgents/Drivers/ClaudeJournal.h"
#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"
#include "Services/CodingAgents/Memory/KesMemory.h"

void prepareAgentDesktopReference(ChildProcessLauncher& processes)
{
    AgentDesktopSkills::prepare(processes, ClaudeLaunchMaker::standard().helpersDir());
}

void registerClaudeDriver(KesAgent& agent, KesBrainSettings& settings, ChildProcessLauncher& processes)
{
    // The working agents' prompts carry the agent-desktop reference once it has been gathered.
    agent.registerBrain(KesBrainKind::claude, [&settings, &processes](AgentRole role) {
        settings.forgetLegacySession();
        auto launcher = [&settings, &processes](const ClaudeLaunchRequest& asked) -> ClaudeLaunchResult {
            ClaudeLaunchRequest request = asked;
            // The brain leaves the model empty in its request; it is filled in here, from a
            // separate setting for the orchestrator.
            request.model = asked.role == AgentRole::orchestrator
                                ? std::optional(settings.orchestratorModel())
                                : settings.model();
            std::optional<ClaudeLaunchMaker::Memory> memory;
            if (asked.memory) {
                memory = ClaudeLaunchMaker::Memory{asked.memory->root(), asked.memory->instructions()};
            }
            const ClaudeLaunchMaker maker = ClaudeLaunchMaker::standard();
            // Does not wait: if the reference is not there yet, this launch goes on while the
            // gathering runs.
            AgentDesktopSkills::prepare(processes, maker.helpersDir());
            return maker.make(request, memory);
        };
        auto vault = [&settings]() -> std::optional<KesMemory> {
            return settings.memoryEnabled() ? std::optional(KesMemory::standard()) : std::nullopt;
        };
        auto brain = std::make_unique<ClaudeBrain>(role, processes, std::move(launcher), std::move(vault));
        // Both callbacks share ownership, so records and raw lines go to one journal that lives as
        // long as the brain holds either callback.
        auto journal = std::make_shared<ClaudeJournal>(ClaudeJournal::defaultDir());
        brain->setJournal(
            [journal](const QString& event, const QVariantMap& fields) { journal->note(event, fields); },
            [journal](const QByteArray& line) { journal->raw(line); });
        return brain;
    });
}

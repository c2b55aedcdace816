/*
 * Registers with the agent a factory that, for a given role, builds a ClaudeBrain with its
 * launcher and its journal. The launcher completes each launch request from the settings before
 * ClaudeLaunchMaker turns it into a launch.
 */
#include "Services/CodingAgents/Claude/ClaudeDriver.h"

#include "Services/CodingAgents/Claude/ClaudeBrain.h"
#include "Services/CodingAgents/Claude/ClaudeJournal.h"
#include "Services/CodingAgents/Claude/ClaudeLaunchMaker.h"
#include "Services/CodingAgents/KesMemory.h"

// The factory keeps references to `settings` and `processes`, so both must outlive the agent's use
// of it.
void registerClaudeDriver(KesAgent& agent, KesBrainSettings& settings, ChildProcessLauncher& processes)
{
    agent.registerBrain(KesBrainKind::claude, [&settings, &processes](AgentRole role) {
        auto launcher = [&settings](const ClaudeLaunchRequest& asked) -> ClaudeLaunchResult {
            ClaudeLaunchRequest request = asked;
            // Settings are read at each launch, not when the brain is built, so a changed model or
            // memory switch counts from the next launch on. The model in the incoming request is
            // overwritten.
            request.model = asked.role == AgentRole::orchestrator
                                ? std::optional(settings.orchestratorModel())
                                : settings.model();
            std::optional<ClaudeLaunchMaker::Memory> memory;
            if (settings.memoryEnabled()) {
                const KesMemory vault = KesMemory::standard();
                (void)vault.prepare(); // an unprepared vault is still handed on
                memory = ClaudeLaunchMaker::Memory{vault.root(), vault.instructions()};
            }
            return ClaudeLaunchMaker::standard().make(request, memory);
        };
        auto brain = std::make_unique<ClaudeBrain>(role, processes, std::move(launcher));
        // Both callbacks share this one journal, which lives as long as either of them.
        auto journal = std::make_shared<ClaudeJournal>(ClaudeJournal::defaultDir());
        brain->setJournal(
            [journal](const QString& event, const QVariantMap& fields) { journal->note(event, fields); },
            [journal](const QByteArray& line) { journal->raw(line); });
        return brain;
    });
}

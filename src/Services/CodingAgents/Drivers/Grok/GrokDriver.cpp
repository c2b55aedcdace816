/*
 * Builds a brain for whichever role is asked for and picks between two kinds by a setting read
 * when that brain is made. Both kinds get a callback that builds its launch description afresh on
 * each call, so the speed and memory options are read when a run is prepared, while the journal is
 * attached once before the brain is handed over. The settings and the process launcher are held by
 * reference throughout, so both must outlive the registration and the brains made through it.
 */
#include "Services/CodingAgents/Drivers/Grok/GrokDriver.h"

#include "Services/CodingAgents/Drivers/ClaudeJournal.h"
#include "Services/CodingAgents/Drivers/Grok/GrokBrain.h"
#include "Services/CodingAgents/Drivers/Grok/GrokStarter.h"
#include "Services/CodingAgents/Memory/KesMemory.h"

namespace {

ShellPolicy agentPolicy()
{
    return ClaudeLaunchMaker::standard().shellPolicy();
}

template <typename Brain>
void journalled(Brain& brain)
{
    // The two callbacks share this one journal, which lives as long as the brain keeps either of
    // them.
    auto journal = std::make_shared<ClaudeJournal>(ClaudeJournal::defaultDir());
    brain.setJournal(
        [journal](const QString& event, const QVariantMap& fields) { journal->note(event, fields); },
        [journal](const QByteArray& line) { journal->raw(line); });
}

std::unique_ptr<KesAgentBrain> commandLineBrain(AgentRole role, KesBrainSettings& settings,
                                                ChildProcessLauncher& processes)
{
    auto maker = [&settings](const GrokRunRequest& request) {
        return GrokRunMaker(ClaudeLaunchMaker::standard(), [&settings] { return settings.isFast(); })
            .make(request);
    };
    auto brain =
        std::make_unique<GrokBrain>(role, processes, std::move(maker), agentPolicy(), KesMemory::standard(),
                                    [&settings] { return settings.memoryEnabled(); });
    journalled(*brain);
    return brain;
}

std::unique_ptr<KesAgentBrain> protocolBrain(AgentRole role, KesBrainSettings& settings,
                                             ChildProcessLauncher& processes)
{
    auto starter = [&settings](AgentRole asked, std::optional<qint64> taskID,
                               const std::optional<KesMemory>& vault) {
        std::optional<GrokStarter::Memory> memory;
        // No vault leaves `memory` empty, and the starter then picks its own working folder
        // instead of the vault's root.
        if (vault) {
            memory = GrokStarter::Memory{vault->root(), vault->instructions()};
        }
        // GrokStarter keeps only a reference to `launch`, so this local has to live until start()
        // returns.
        const ClaudeLaunchMaker launch = ClaudeLaunchMaker::standard();
        return GrokStarter(launch).start(asked, taskID, memory, settings.isFast());
    };
    auto vault = [&settings]() -> std::optional<KesMemory> {
        return settings.memoryEnabled() ? std::optional(KesMemory::standard()) : std::nullopt;
    };
    auto brain =
        std::make_unique<GrokACPBrain>(role, processes, std::move(starter), agentPolicy(), std::move(vault));
    journalled(*brain);
    return brain;
}

} // namespace

void registerGrokDriver(KesAgent& agent, KesBrainSettings& settings, ChildProcessLauncher& processes)
{
    agent.registerBrain(KesBrainKind::grok, [&settings, &processes](AgentRole role) {
        AgentDesktopSkills::prepare(processes, ClaudeLaunchMaker::standard().helpersDir());
        return settings.grokCommandLine() ? commandLineBrain(role, settings, processes)
                                          : protocolBrain(role, settings, processes);
    });
}

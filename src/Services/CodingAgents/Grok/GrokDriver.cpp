/*
 * Registers a factory that makes one brain per request and equips it with a starter, a shell
 * policy, a memory source and a journal. The policy is fixed when the brain is made, while the
 * starter and the memory source read the settings each time they are called. Settings and launcher
 * are captured by reference and must outlive those brains.
 */
#include "Services/CodingAgents/Grok/GrokDriver.h"

#include "Services/CodingAgents/Claude/ClaudeJournal.h"
#include "Services/CodingAgents/Grok/GrokStarter.h"
#include "Services/CodingAgents/KesMemory.h"

void registerGrokDriver(KesAgent& agent, KesBrainSettings& settings, ChildProcessLauncher& processes)
{
    agent.registerBrain(KesBrainKind::grok, [&settings, &processes](AgentRole role) {
        auto starter = [&settings](AgentRole asked, std::optional<qint64> taskID,
                                   const std::optional<KesMemory>& vault) {
            std::optional<GrokStarter::Memory> memory;
            if (vault) {
                memory = GrokStarter::Memory{vault->root(), vault->instructions()};
            }
            // Must stay alive through start(), since GrokStarter refers to it without copying.
            const ClaudeLaunchMaker launch = ClaudeLaunchMaker::standard();
            return GrokStarter(launch).start(asked, taskID, memory, settings.isFast());
        };
        ShellPolicy policy;
        policy.scratch = ShellPolicy::standardScratch();
        // Without a tools folder, toolFolders and searchPath keep their defaults. With one, it
        // goes ahead of the program folders in the search path.
        if (const std::optional<QString> tools = ClaudeLaunchMaker::standard().toolsDir()) {
            policy.toolFolders = {*tools};
            policy.searchPath = QStringList{*tools} + policy.programFolders;
        }
        auto vault = [&settings]() -> std::optional<KesMemory> {
            return settings.memoryEnabled() ? std::optional(KesMemory::standard()) : std::nullopt;
        };
        auto brain =
            std::make_unique<GrokACPBrain>(role, processes, std::move(starter), policy, std::move(vault));
        // Owned jointly by the two callbacks below, so it lasts as long as the brain holds them.
        auto journal = std::make_shared<ClaudeJournal>(ClaudeJournal::defaultDir());
        brain->setJournal(
            [journal](const QString& event, const QVariantMap& fields) { journal->note(event, fields); },
            [journal](const QByteArray& line) { journal->raw(line); });
        return brain;
    });
}

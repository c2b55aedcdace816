#pragma once

#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"
#include "Services/CodingAgents/Memory/KesMemory.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <variant>

// One run of the Grok program for one prompt.
struct GrokRun
{
    ClaudeLaunch launch;
    // The run's private folder (0700) holding its prompt and rules files (0600); it is removed when
    // the last holder lets go, once the run has ended.
    std::shared_ptr<QTemporaryDir> files;
};

struct GrokRunRequest
{
    QString prompt;
    // The Grok conversation to go on with.
    std::optional<QString> resume;
    AgentRole role = AgentRole::solo;
    // The vault when the run remembers: it then works in the vault's folder and is told how to keep
    // the memory.
    std::optional<KesMemory> memory;
};

// Prepares each run of the Grok program in its one-prompt mode: the program, the sign-in, the rules
// (the working agents' instructions with the Grok tools note), the working folder, the environment
// and the command line. The prompt and the rules go through private files, never on the command
// line, where every user of the machine could read them.
class GrokRunMaker
{
public:
    static constexpr int maxTurns = 20;

    // `fast` is asked at every run: the lower reasoning effort.
    GrokRunMaker(ClaudeLaunchMaker launch, std::function<bool()> fast);

    // The allowed shell rules followed by the file and web tools the agent may use unasked.
    static QStringList allowRules();
    static QStringList arguments(const QString& promptFile, const QString& rulesFile, bool fast,
                                 const std::optional<QString>& resume);

    // The run, or the sentence that says why none can start.
    std::variant<GrokRun, QString> make(const GrokRunRequest& request) const;

private:
    ClaudeLaunchMaker m_launch;
    std::function<bool()> m_fast;
};

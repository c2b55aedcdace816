#pragma once

#include "Services/CodingAgents/Drivers/AgentDesktopSkills.h"
#include "Services/CodingAgents/Drivers/ClaudeLaunchRequest.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"
#include "Services/CodingAgents/Shell/KesPermissions.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolSocket.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Prepares each launch of the Claude Code agent: finds the program and the helper folders, writes
// the role's system prompt into a private file (never on the command line, where every user of the
// machine could read it) and builds the argument list and the whole environment. Starts nothing.
class ClaudeLaunchMaker
{
public:
    static constexpr auto effort = "low";
    static constexpr auto executorTools = "Bash,Read,Grep,Glob,Edit,Write,WebSearch,WebFetch";
    static constexpr auto orchestratorTools = "Bash,Read,Grep,Glob,Edit,Write";
    static constexpr auto socketKey = TerminalToolSocket::environmentKey;
    static constexpr auto taskKey = TerminalToolSocket::taskKey;

    struct Places
    {
        QString home = AgentPrograms::defaultHome();
        AgentPrograms::ExecutableTest isExecutable = AgentPrograms::isExecutableFile;
        // The application's environment, handed on with PATH and the tool variables changed.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The application's own helper programs (kestro-terminal, agent-desktop), in the tree it
        // runs from.
        QString toolsCandidate = AgentPrograms::bundledHelpers();
        QString helpersCandidate = AgentPrograms::bundledHelpers();
        // The agents' private work folder (0700): instructions files and the process folders.
        QString workDir = defaultWorkDir();
        // The agents' private scratch folder (0700) for screenshots and other temporary files.
        QString scratchDir = defaultScratchDir();
        // The terminal tool server's socket.
        QString socketPath = defaultSocketPath();
        // The instructions of the working agents and the whole prompt of the orchestrator.
        std::optional<QString> instructions = builtInInstructions();
        std::optional<QString> orchestratorPrompt = builtInOrchestratorPrompt();
        // The agent-desktop reference of a helpers folder, when it has been gathered.
        std::function<std::optional<QString>(const QString& helpers)> skills = AgentDesktopSkills::cached;
    };

    explicit ClaudeLaunchMaker(Places places);
    // With the user's home, the application's environment and its own folders.
    static ClaudeLaunchMaker standard();

    // The launch for a brain's request. `memory` is the vault folder and its instructions when the
    // vault is on.
    struct Memory
    {
        QString root;
        QString instructions;
    };
    ClaudeLaunchResult make(const ClaudeLaunchRequest& request, const std::optional<Memory>& memory) const;

    std::optional<QString> helpersDir() const;
    std::optional<QString> toolsDir() const;
    std::optional<QString> labDir() const;

    static QStringList arguments(const QString& promptFlag, const QString& promptFile, const QString& tools,
                                 const QStringList& allowed, const std::optional<QString>& model,
                                 const std::optional<QString>& resume,
                                 const std::optional<QString>& memoryDir,
                                 const std::optional<QString>& homeDir);
    static QStringList allowedTools();
    static QStringList orchestratorAllowed();

    static QString defaultWorkDir();
    static QString defaultScratchDir();
    static QString defaultSocketPath();
    // The application's own prompts, built into it.
    static QString builtInInstructions();
    static QString builtInOrchestratorPrompt();

    // The application's environment with the agents' PATH (helpers, tools and lab folders first, the
    // agent program's folder when given, the login shell's PATH last), the terminal tool's socket
    // and, when given, the task number.
    QProcessEnvironment environment(const std::optional<QString>& helpers, const std::optional<QString>& lab,
                                    std::optional<qint64> taskID,
                                    const std::optional<QString>& program = std::nullopt) const;
    // The prompt of the working roles: the instructions, the scratch folder, the memory section, the
    // cursor lab's section and the agent-desktop reference of the helpers folder.
    QString workingPrompt(const QString& core, bool hasLab, const std::optional<QString>& memory,
                          const std::optional<QString>& helpers) const;
    // The shell rules of the agents started from this launch: the scratch folder, the agents' own
    // search path (as environment() builds it for the working roles) and the application's own
    // tools and helpers where the lookups find them.
    ShellPolicy shellPolicy() const;
    const Places& places() const { return m_places; }
    // Removes the scratch folder with everything in it (a link in its place is removed, never
    // followed); a failure is ignored. The next working launch makes it again.
    void cleanScratch() const;
    static QString executorNote();

private:
    bool writePrompt(const QString& path, const QString& text) const;

    Places m_places;
};

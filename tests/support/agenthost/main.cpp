// kestro-test-agent-host KIND AGENT LOG FOLDER: makes a brain of KIND ("claude", "grok-acp" or
// "grok-run") whose agent is the program AGENT in its slow personality, logging to LOG and working
// in FOLDER, starts one turn and then waits for ever, as the application does while its agent
// works. The tests kill it and look for the agent.

#include "Platform/Process/LinuxChildProcess.h"
#include "Services/CodingAgents/Drivers/Claude/ClaudeBrain.h"
#include "Services/CodingAgents/Drivers/Grok/GrokACPBrain.h"
#include "Services/CodingAgents/Drivers/Grok/GrokBrain.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fputs("usage: kestro-test-agent-host KIND AGENT LOG FOLDER\n", stderr);
        return 2;
    }
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString agent = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[4]);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("KESTRO_TEST_AGENT_MODE"), QStringLiteral("slow"));
    environment.insert(QStringLiteral("KESTRO_TEST_AGENT_LOG"), QString::fromLocal8Bit(argv[3]));
    LinuxChildProcessLauncher processes;
    std::unique_ptr<KesAgentBrain> brain;
    if (kind == QLatin1String("claude")) {
        brain = std::make_unique<ClaudeBrain>(
            AgentRole::solo, processes, [&](const ClaudeLaunchRequest&) -> ClaudeLaunchResult {
                return ClaudeLaunch{agent,
                                    {QStringLiteral("--input-format"), QStringLiteral("stream-json")},
                                    environment,
                                    folder};
            });
    } else if (kind == QLatin1String("grok-acp")) {
        brain = std::make_unique<GrokACPBrain>(
            AgentRole::solo, processes,
            [&](AgentRole, std::optional<qint64>,
                const std::optional<KesMemory>&) -> std::variant<GrokStart, QString> {
                return GrokStart{
                    ClaudeLaunch{
                        agent, {QStringLiteral("agent"), QStringLiteral("stdio")}, environment, folder},
                    QStringLiteral("ПРОМПТ"), std::nullopt};
            },
            ShellPolicy{});
    } else if (kind == QLatin1String("grok-run")) {
        const QString prompt = folder + QStringLiteral("/prompt.md");
        QFile file(prompt);
        if (!file.open(QIODevice::WriteOnly) || file.write("долгое") < 0) {
            return 2;
        }
        file.close();
        brain = std::make_unique<GrokBrain>(
            AgentRole::solo, processes,
            [&, prompt](const GrokRunRequest&) -> std::variant<GrokRun, QString> {
                return GrokRun{
                    ClaudeLaunch{agent,
                                 {QStringLiteral("--prompt-file"), prompt, QStringLiteral("--output-format"),
                                  QStringLiteral("streaming-messages-json")},
                                 environment,
                                 folder},
                    nullptr};
            },
            ShellPolicy{});
    } else {
        return 2;
    }
    QCoro::Task<QString> turn = brain->reply(QStringLiteral("долгое"), {});
    return app.exec();
}

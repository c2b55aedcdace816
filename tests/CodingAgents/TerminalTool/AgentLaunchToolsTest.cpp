#include "BuildTreePath.h"
#include "Platform/InstallLayout.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"
#include "Services/CodingAgents/Drivers/ClaudeSession.h"
#include "Services/CodingAgents/Hooks/AgentHooksSetup.h"
#include "Services/CodingAgents/Tasks/KesTaskManager.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolServer.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolSocket.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The folder the build put the client program in.
QString builtClientFolder()
{
    return QFileInfo(buildTreePath(KESTRO_TERMINAL_CLIENT)).absolutePath();
}

// The tool's work with the real task manager behind "task" and nothing else.
class TasksOnlyWork : public TerminalToolWork
{
public:
    void hookEvent(const QString&, const QString&, std::optional<qint32>) override {}
    QString list() override { return {}; }
    std::optional<Session> session(const std::optional<QString>&) override { return std::nullopt; }
    QString notFound(const std::optional<QString>&) override { return {}; }
    QCoro::Task<QString> wait(Session, int, std::optional<int>) override { co_return QString(); }
    QCoro::Task<QString> send(QString, Session, std::optional<int>) override { co_return QString(); }
    QString watch(const Session&, std::optional<int>) override { return {}; }
    bool unwatch(const Session&) override { return false; }
    QCoro::Task<QString> paste(QString) override { co_return QString(); }
    QCoro::Task<QString> glance() override { co_return QString(); }
    KesTaskManager* tasks() override { return &manager; }

    KesTaskManager manager{[](KesBrainKind) { return nullptr; }};
};

TEST(AgentLaunchTools, TheLaunchFindsTheClientTheBuildMade)
{
    EXPECT_EQ(InstallLayout::current().tree(), InstallLayout::Tree::build);
    EXPECT_EQ(ClaudeLaunchMaker::standard().toolsDir(), builtClientFolder());
    EXPECT_EQ(AgentHooksSetup::bundledScript(),
              QFileInfo(buildTreePath(KESTRO_TERMINAL_CLIENT)).canonicalFilePath());
}

// When the tool server starts, an installed client program is replaced by the one that came with
// the application, so the agents' hooks run this version's; one never installed stays so.
TEST(AgentLaunchTools, TheInstalledClientIsRefreshedAndAMissingOneIsNotInstalled)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString installed = home.filePath(QStringLiteral("data/Kestro/bin/kestro-terminal"));
    const AgentHooksInstaller installer(home.path(), installed);

    AgentHooksSetup::refreshScriptIfInstalled(installer);
    EXPECT_FALSE(QFileInfo::exists(installed));

    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).absolutePath()));
    {
        QFile old(installed);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("#!/bin/sh\nexit 0\n");
    }
    ASSERT_TRUE(QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner));
    AgentHooksSetup::refreshScriptIfInstalled(installer);

    QFile built(buildTreePath(KESTRO_TERMINAL_CLIENT));
    QFile copy(installed);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == built.readAll()) << "the installed client is not the application's";
    EXPECT_TRUE(QFileInfo(installed).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(installed + QStringLiteral(".new")));
}

// The orchestrator's launch as the application makes it, with its own lookup of the tools, started
// as a real process: the agent's shell runs the one command it is given through the agent's PATH.
TEST(AgentLaunchTools, AnAgentRunsTheTerminalToolThroughItsPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TasksOnlyWork work;
    TerminalToolServer server(work);
    server.start();
    ASSERT_TRUE(server.isRunning());

    ClaudeLaunchMaker::Places places;
    places.home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(places.home + QStringLiteral("/.local/bin")));
    ASSERT_TRUE(
        QFile::link(buildTreePath(KESTRO_TEST_AGENT), places.home + QStringLiteral("/.local/bin/claude")));
    places.environment.insert(QStringLiteral("KESTRO_TEST_AGENT_MODE"), QStringLiteral("shell"));
    // Only the system's folders after ours: no kestro-terminal from anywhere else.
    places.environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    places.workDir = dir.filePath(QStringLiteral("work"));
    places.scratchDir = dir.filePath(QStringLiteral("scratch"));
    places.socketPath = TerminalToolSocket::path();
    const ClaudeLaunchResult made = ClaudeLaunchMaker(places).make(
        {std::nullopt, std::nullopt, AgentRole::orchestrator, std::nullopt}, {});
    ASSERT_TRUE(std::holds_alternative<ClaudeLaunch>(made));

    LinuxChildProcessLauncher processes;
    ClaudeSession session(processes);
    std::optional<ClaudeTurnResult> result;
    session.onEvent = [&](const ClaudeEvent& event) {
        if (const auto* turn = std::get_if<ClaudeTurnResult>(&event)) {
            result = *turn;
        }
    };
    session.start(std::get<ClaudeLaunch>(made));
    ASSERT_TRUE(session.send(QStringLiteral("kestro-terminal task list")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60000));
    // The task manager's own answer to a command it does not know: its usage line.
    EXPECT_TRUE(result->text.startsWith(QStringLiteral("kestro-terminal task start \"<задача>\"")))
        << result->text.toStdString();
    session.stop();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

} // namespace

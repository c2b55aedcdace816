/*
 * Checks that an agent process does not outlive the application that started it, even when that
 * application is killed with SIGKILL. Three processes take part: the test starts a host program,
 * the host starts the agent through the driver named in its first argument, and the agent writes
 * its process id to a log. The test reads the id from there, kills the host and waits for the
 * agent to end.
 */
#include "BuildTreePath.h"

#include "Platform/Process/LinuxChildProcess.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Gone or a zombie nobody has reaped yet: either way it runs no more.
bool agentEnded(pid_t pid)
{
    return QTest::qWaitFor(
        [pid] {
            // Signal 0 delivers nothing and only asks whether the process exists. A zombie still
            // exists, hence the second check: in the stat file the state letter follows the
            // command name in brackets, so ") Z " marks a zombie.
            if (::kill(pid, 0) == -1) {
                return true;
            }
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
        },
        30000);
}

// The application is killed outright while its agent works, with no chance to stop anything: the
// agent goes with it, whichever driver started it.
TEST(AgentHostDeath, AKilledApplicationLeavesNoAgentRunning)
{
    for (const char* kind : {"claude", "grok-acp", "grok-run"}) {
        SCOPED_TRACE(kind);
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("agent.log"));
        LinuxChildProcessLauncher processes;
        ChildProcessLaunch launch;
        launch.program = buildTreePath(KESTRO_TEST_AGENT_HOST);
        launch.arguments = {QString::fromLatin1(kind), buildTreePath(KESTRO_TEST_AGENT), log, folder.path()};
        std::optional<ChildExit> ended;
        std::unique_ptr<ChildProcess> host = processes.start(launch);
        QObject::connect(host.get(), &ChildProcess::finished, host.get(),
                         [&ended](const ChildExit& exit) { ended = exit; });
        pid_t agent = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QFile file(log);
                // The agent creates the log some time after the host has started, so a missing
                // file only means another try.
                if (!file.open(QIODevice::ReadOnly)) {
                    return false;
                }
                const QRegularExpressionMatch found =
                    QRegularExpression(QStringLiteral("^pid: (\\d+)$"), QRegularExpression::MultilineOption)
                        .match(QString::fromUtf8(file.readAll()));
                // Stays 0 until the line is found. The wait for a positive number matters, as kill
                // with 0 would address the test's own process group.
                agent = found.hasMatch() ? pid_t(found.captured(1).toInt()) : 0;
                return agent > 0;
            },
            30000));
        // Proves that the agent was running beforehand; otherwise its absence later would show
        // nothing.
        ASSERT_EQ(::kill(agent, 0), 0);

        ::kill(pid_t(host->processId()), SIGKILL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 30000));
        // The host ended by this very signal and had not quit earlier by itself.
        EXPECT_EQ(ended->signal, SIGKILL);
        EXPECT_TRUE(agentEnded(agent));
    }
}

} // namespace

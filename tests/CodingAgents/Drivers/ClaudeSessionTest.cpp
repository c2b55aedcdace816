#include "LogCapture.h"

#include "Platform/Process/LinuxChildProcess.h"
#include "Services/CodingAgents/Drivers/ClaudeSession.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Real shells stand in for the agent: what they print on their error output and how they end.
class ClaudeSessionLog : public ::testing::Test
{
protected:
    static ClaudeLaunch shell(const QString& script, const QStringList& arguments = {})
    {
        return ClaudeLaunch{QStringLiteral("/bin/sh"),
                            QStringList{QStringLiteral("-c"), script, QStringLiteral("agent")} + arguments,
                            QProcessEnvironment::systemEnvironment(), QDir::tempPath()};
    }

    LinuxChildProcessLauncher processes;
};

TEST_F(ClaudeSessionLog, StartErrorOutputAndExitAreLoggedAsTheAgentSaysThem)
{
    const struct
    {
        const char* name;
        ClaudeLaunch launch;
        QList<QString> lines;
        QList<QtMsgType> types;
    } cases[] = {
        {"a new session that complains and fails",
         shell(QStringLiteral("echo 'нет сети' >&2; exit 3")),
         {QStringLiteral("claude запущен: новая сессия"), QStringLiteral("claude stderr: нет сети"),
          QStringLiteral("claude завершился, код 3")},
         {QtInfoMsg, QtCriticalMsg, QtInfoMsg}},
        {"a resumed session that ends quietly",
         shell(QStringLiteral("exit 0"), {QStringLiteral("--resume"), QStringLiteral("abc")}),
         {QStringLiteral("claude запущен: продолжение сессии"), QStringLiteral("claude завершился, код 0")},
         {QtInfoMsg, QtInfoMsg}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log("kestro.ClaudeSession");
        ClaudeSession session(processes);
        bool ended = false;
        session.onExit = [&](const ChildExit&, const QString&) { ended = true; };
        session.start(c.launch);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
        EXPECT_EQ(log.messages(), c.lines);
        EXPECT_EQ(log.types(), c.types);
    }
}

TEST_F(ClaudeSessionLog, AnInterruptThatCannotBeWrittenStillUsesUpItsNumber)
{
    ClaudeSession session(processes);
    EXPECT_EQ(session.interrupt(), std::nullopt);
    session.start(shell(QStringLiteral("cat >/dev/null")));
    EXPECT_EQ(session.interrupt(), std::optional(QStringLiteral("kes-interrupt-2")));
    session.stop();
}

} // namespace

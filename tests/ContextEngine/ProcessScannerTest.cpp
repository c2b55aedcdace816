#include "Services/ContextEngine/ProcessScanner.h"

#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/Linux/ProcProcessTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Process = FakeProcessTable::Process;

Process row(qint32 pid, qint32 ppid, const QString& name, std::optional<QStringList> arguments = std::nullopt,
            std::optional<QString> cwd = std::nullopt)
{
    return {ProcessRow{pid, ppid, name}, std::move(arguments), std::move(cwd)};
}

TEST(ProcessScannerTest, FindsShellsBelowTheApplicationThroughLoginAndWalksTheirTrees)
{
    FakeProcessTable table;
    table.add(row(100, 1, QStringLiteral("terminal")));
    table.add(row(101, 100, QStringLiteral("login")));
    table.add(
        row(102, 101, QStringLiteral("-zsh"), QStringList{QStringLiteral("-zsh")}, QStringLiteral("/w")));
    table.add(row(103, 102, QStringLiteral("make"),
                  QStringList{QStringLiteral("/usr/bin/make"), QStringLiteral("build")}));
    table.add(row(104, 102, QStringLiteral("bash")));
    // A chain of seven levels below the second shell: the seventh is not listed.
    qint32 parent = 104;
    for (qint32 pid = 110; pid < 116; ++pid) {
        table.add(row(pid, parent, QStringLiteral("p%1").arg(pid)));
        parent = pid;
    }
    table.add(row(200, 1, QStringLiteral("bash")));

    const QList<ProcessInfoLite> found = ProcessScanner(table).terminalProcesses(100);
    QList<QPair<qint32, qint64>> order;
    for (const ProcessInfoLite& process : found) {
        order.append({process.pid, process.depth});
    }
    const QList<QPair<qint32, qint64>> expected{{102, 0}, {103, 1}, {104, 1}, {110, 2},
                                                {111, 3}, {112, 4}, {113, 5}, {114, 6}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(found[1].command, QStringLiteral("make build"));
    EXPECT_EQ(found[0].cwd, QStringLiteral("/w"));
    // Without arguments the command is the name.
    EXPECT_EQ(found[2].command, QStringLiteral("bash"));
}

TEST(ProcessScannerTest, CommandLinesAreMaskedBeforeTheyAreCut)
{
    FakeProcessTable table;
    table.add(row(100, 1, QStringLiteral("editor")));
    table.add(row(101, 100, QStringLiteral("bash")));
    const QString longToken = QStringLiteral("a1") + QString(300, QLatin1Char('b'));
    table.add(row(102, 101, QStringLiteral("mysql"),
                  QStringList{QStringLiteral("mysql"), QStringLiteral("--password=hunter2"), longToken}));
    const QList<ProcessInfoLite> found = ProcessScanner(table).terminalProcesses(100);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[1].command,
              QStringLiteral("mysql --password=\u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022"));
}

TEST(ProcessScannerTest, AgentsAreFoundByNameOrScriptAndTheTerminalHostWins)
{
    FakeProcessTable table;
    table.add(row(50, 1, QStringLiteral("claude-desktop")));
    table.add(row(51, 50, QStringLiteral("claude"), std::nullopt, QStringLiteral("/proj")));
    table.add(row(60, 1, QStringLiteral("konsole")));
    table.add(row(61, 60, QStringLiteral("bash")));
    table.add(row(62, 61, QStringLiteral("node"),
                  QStringList{QStringLiteral("/usr/bin/node"), QStringLiteral("/opt/tools/bin/codex")},
                  QStringLiteral("/proj")));
    table.add(row(63, 61, QStringLiteral("node"),
                  QStringList{QStringLiteral("node"), QStringLiteral("server.js")},
                  QStringLiteral("/other")));
    const auto identity = [](qint32 pid) -> std::optional<QString> {
        return pid == 60 ? QStringLiteral("org.kde.konsole") : QStringLiteral("claude-desktop");
    };
    const QHash<QString, qint32> hosts = ProcessScanner(table).agentHosts({50, 60}, identity);
    EXPECT_EQ(hosts, (QHash<QString, qint32>{{QStringLiteral("/proj"), 60}}));
    EXPECT_EQ(ProcessScanner(table).hostApp(62, {60}), 60);
    EXPECT_EQ(ProcessScanner(table).hostApp(60, {60}), 60);
    EXPECT_EQ(ProcessScanner(table).hostApp(51, {60}), std::nullopt);
    EXPECT_EQ(ProcessScanner::hostPriority(std::nullopt), 1);
}

// Only the processes an application hosts have their command lines and folders read: the rest of
// a busy machine (builds under a service, agents outside any application) costs one row each.
TEST(ProcessScannerTest, OnlyProcessesUnderAnApplicationAreReadBeyondTheirRows)
{
    FakeProcessTable table;
    table.add(row(60, 1, QStringLiteral("konsole")));
    table.add(row(61, 60, QStringLiteral("bash")));
    table.add(row(62, 61, QStringLiteral("node"),
                  QStringList{QStringLiteral("node"), QStringLiteral("/opt/tools/bin/claude")},
                  QStringLiteral("/proj")));
    table.add(
        row(63, 61, QStringLiteral("make"), QStringList{QStringLiteral("make")}, QStringLiteral("/proj")));
    // A build under a service's shell and an agent started by a timer: no application above them.
    table.add(row(200, 1, QStringLiteral("ninja")));
    table.add(row(201, 200, QStringLiteral("sh")));
    for (qint32 pid = 202; pid < 210; ++pid) {
        table.add(row(pid, 201, QStringLiteral("clang++"), QStringList{QStringLiteral("clang++")}));
    }
    table.add(row(300, 1, QStringLiteral("cron")));
    table.add(row(301, 300, QStringLiteral("sh")));
    table.add(row(302, 301, QStringLiteral("claude"), QStringList{QStringLiteral("claude")},
                  QStringLiteral("/job")));
    table.add(row(303, 301, QStringLiteral("node"),
                  QStringList{QStringLiteral("node"), QStringLiteral("codex")}, QStringLiteral("/job")));

    const QHash<QString, qint32> hosts =
        ProcessScanner(table).agentHosts({60}, [](qint32) { return QStringLiteral("org.kde.konsole"); });
    EXPECT_EQ(hosts, (QHash<QString, qint32>{{QStringLiteral("/proj"), 60}}));
    // The agent's command line and folder, the other command in its shell's command line.
    EXPECT_EQ(table.read(), (QList<qint32>{62, 62, 63}));
}

// A real shell started by this process, as a terminal would start one, with a command running in
// it in a folder of its own: the scanner finds both through /proc.
TEST(ProcessScannerTest, FindsARealShellAndTheCommandRunningInIt)
{
    QTemporaryDir folder;
    QProcess shell;
    shell.setWorkingDirectory(folder.path());
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30 & wait")});
    ASSERT_TRUE(shell.waitForStarted());
    const qint32 shellPid = qint32(shell.processId());
    ProcProcessTable table;
    const qint32 self = qint32(QCoreApplication::applicationPid());
    QList<ProcessInfoLite> found;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            found = ProcessScanner(table).terminalProcesses(self);
            // The shell's child is a copy of the shell until it has started the command, and in
            // the middle of that start the kernel shows the new name before the new arguments
            // (an empty command line, told as the name alone).
            return found.size() >= 2 && found[1].name != QStringLiteral("sh") &&
                   found[1].command != found[1].name;
        },
        10000));
    shell.kill();
    shell.waitForFinished();
    EXPECT_EQ(found[0].pid, shellPid);
    EXPECT_TRUE(found[0].isShell());
    EXPECT_EQ(found[0].depth, 0);
    EXPECT_EQ(found[0].cwd, QDir(folder.path()).canonicalPath());
    EXPECT_EQ(found[1].name, QStringLiteral("sleep"));
    EXPECT_EQ(found[1].command, QStringLiteral("sleep 30"));
    EXPECT_EQ(found[1].depth, 1);
}

} // namespace

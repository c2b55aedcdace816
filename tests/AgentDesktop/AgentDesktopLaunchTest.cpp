/*
 * Checks that a launch made for an executor finds the helpers folder of the build tree and ends
 * its prompt with the reference gathered from agent-desktop there. The folder is established
 * first, the reference is gathered from it, and the launch is then made with its home, work and
 * scratch places under a temporary folder. The launch's PATH and prompt file are finally compared
 * with those first two results.
 */
#include "Platform/Process/LinuxChildProcess.h"
#include "Services/CodingAgents/Drivers/AgentDesktopSkills.h"
#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

// A background Claude agent launched from the build tree: the helpers folder is the build's own,
// where agent-desktop is, so the launch has hands, and the prompt carries the program's reference
// as the program itself gives it.
namespace AgentDesktopLaunchSuite {

namespace {

TEST(AgentDesktopLaunch, AnExecutorFindsTheHelpersFolderAndCarriesItsReference)
{
    const QString helpers = AgentPrograms::bundledHelpers();
    ASSERT_TRUE(QFileInfo(helpers + QStringLiteral("/agent-desktop")).isExecutable())
        << helpers.toStdString();
    EXPECT_EQ(AgentPrograms::helpersDir(), helpers);

    LinuxChildProcessLauncher processes;
    const std::optional<QString> reference = QCoro::waitFor(AgentDesktopSkills::gather(processes, helpers));
    ASSERT_TRUE(reference.has_value());
    EXPECT_TRUE(reference->startsWith(QStringLiteral("## Справка agent-desktop\n\n")));
    EXPECT_TRUE(reference->contains(QStringLiteral("agent-desktop snapshot --app")));
    EXPECT_TRUE(reference->contains(QStringLiteral("\n\n---\n\n### agent-desktop на этом компьютере")));

    QTemporaryDir folder;
    const QString claude = folder.filePath(QStringLiteral("home/.local/bin/claude"));
    ClaudeLaunchMaker::Places places;
    places.home = folder.filePath(QStringLiteral("home"));
    // Nothing is created at the claude path; the predicate alone reports it as executable, so the
    // test does not need the program there. Other paths still get the real check.
    places.isExecutable = [claude](const QString& path) {
        return path == claude || AgentPrograms::isExecutableFile(path);
    };
    places.workDir = folder.filePath(QStringLiteral("work"));
    places.scratchDir = folder.filePath(QStringLiteral("scratch"));
    const ClaudeLaunchResult made =
        ClaudeLaunchMaker(places).make({{}, {}, AgentRole::executor, 3, {}}, std::nullopt);
    // The message is evaluated only on failure, when the variant does hold the failure and
    // std::get does not throw.
    ASSERT_TRUE(std::holds_alternative<ClaudeLaunch>(made))
        << "failure " << int(std::get<ClaudeLaunchFailure>(made));
    const ClaudeLaunch& launch = std::get<ClaudeLaunch>(made);
    // The colon rules out a folder whose name merely begins the same.
    EXPECT_TRUE(launch.environment.value(QStringLiteral("PATH")).startsWith(helpers + u':'));
    const qsizetype flag = launch.arguments.indexOf(QStringLiteral("--append-system-prompt-file"));
    ASSERT_GE(flag, 0);
    // If the flag were the last argument, value() would give an empty path and the open would
    // fail, with no read out of range.
    QFile prompt(launch.arguments.value(flag + 1));
    ASSERT_TRUE(prompt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(prompt.readAll()).endsWith(QStringLiteral("\n\n") + *reference));
}

} // namespace

} // namespace AgentDesktopLaunchSuite

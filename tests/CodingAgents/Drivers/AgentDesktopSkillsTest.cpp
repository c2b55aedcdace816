/*
 * Checks how the reference text is gathered from the agent-desktop helper, when it is kept, and
 * when it is left out. Each test writes a small shell script in place of the helper and runs it as
 * a real process; the script logs its calls, so a test can tell a kept answer from a fresh run.
 * The result is kept by folder, which is why each scenario uses a folder of its own.
 */
#include "Services/CodingAgents/Drivers/AgentDesktopSkills.h"
#include "Platform/Process/LinuxChildProcess.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A helpers folder whose agent-desktop answers each topic with the script's line for it and
// writes down every topic it was asked.
class AgentDesktopReference : public ::testing::Test
{
protected:
    // The last two arguments are shell commands, pasted into the script as its answers to the two
    // topics. Returns the folder to pass on to the code under test.
    QString helpers(const QString& name, const QByteArray& desktop, const QByteArray& platform)
    {
        const QString folder = m_dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile program(folder + QStringLiteral("/agent-desktop"));
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        // Besides answering, the script writes to its error output and exits with 3. The good case
        // still yields a reference, so neither of these spoils a well-formed answer on standard
        // output.
        program.write("#!/bin/sh\necho \"$1 $2 $3\" >> \"$(dirname \"$0\")/calls\"\necho oops >&2\n"
                      "case \"$3\" in\n  desktop) " +
                      desktop + " ;;\n  platform) " + platform + " ;;\nesac\nexit 3\n");
        program.close();
        // Without the owner's execute bit the script could not be started at all.
        EXPECT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return folder;
    }
    // One entry for each run of the helper, with its first three arguments. Before the first run
    // there is no log file, which reads as no calls.
    static QStringList calls(const QString& folder)
    {
        QFile file(folder + QStringLiteral("/calls"));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList{};
    }

    QTemporaryDir m_dir;
    LinuxChildProcessLauncher m_processes;
};

TEST_F(AgentDesktopReference, BothTopicsMakeTheReferenceKeptForTheFolder)
{
    // The second answer has a line break inside its JSON, made by printf from the \n that the raw
    // string leaves alone: the output must be parsed as a whole, not line by line.
    const QString folder = helpers(QStringLiteral("good"), R"(echo '{"data":{"content":"Окна и кнопки"}}')",
                                   R"(printf '{"data":\n{"content":"Linux: AT-SPI"}}')");
    EXPECT_EQ(AgentDesktopSkills::cached(folder), std::nullopt);
    const std::optional<QString> gathered = QCoro::waitFor(AgentDesktopSkills::gather(m_processes, folder));
    const QString expected =
        QStringLiteral("## Справка agent-desktop\n\nОкна и кнопки\n\n---\n\nLinux: AT-SPI");
    EXPECT_EQ(gathered, expected);
    EXPECT_EQ(AgentDesktopSkills::cached(folder), expected);
    EXPECT_EQ(calls(folder),
              (QStringList{QStringLiteral("skills get desktop"), QStringLiteral("skills get platform")}));
    // Kept for the life of the application: asking again runs nothing.
    AgentDesktopSkills::prepare(m_processes, folder);
    // Starting a process takes a moment, so a wrongly repeated run gets time to reach the log
    // before the calls are counted.
    QTest::qWait(50);
    EXPECT_EQ(calls(folder).size(), 2);
}

TEST_F(AgentDesktopReference, AnyOtherAnswerLeavesItOutAndTheNextLaunchTriesAgain)
{
    struct Case
    {
        const char* name;
        QByteArray platform;
    };
    // The first topic is answered well in each case and only the second goes wrong, so half a
    // reference must count as none. Content has to be a string inside "data" of a top-level
    // object.
    const Case cases[] = {
        {"number", R"(echo '{"data":{"content":5}}')"},
        {"no data", R"(echo '{"content":"x"}')"},
        {"array", R"(echo '[{"data":{"content":"x"}}]')"},
        {"not json", "echo Usage: agent-desktop"},
        {"nothing", "true"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString folder =
            helpers(QString::fromLatin1(item.name), R"(echo '{"data":{"content":"Окна"}}')", item.platform);
        EXPECT_EQ(QCoro::waitFor(AgentDesktopSkills::gather(m_processes, folder)), std::nullopt);
        EXPECT_EQ(AgentDesktopSkills::cached(folder), std::nullopt);
        AgentDesktopSkills::prepare(m_processes, folder);
        // Two calls come from the gathering and two from the preparation. Had the failure been
        // kept, the count would stay at 2.
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls(folder).size() == 4; }, 60000));
    }
}

TEST_F(AgentDesktopReference, AHelperThatDoesNotAnswerInTimeIsLeftOut)
{
    // The script would sleep for ten minutes, so only the 300 ms limit passed below can end the
    // wait.
    const QString folder = helpers(QStringLiteral("hung"), "sleep 600", "sleep 600");
    EXPECT_EQ(QCoro::waitFor(AgentDesktopSkills::gather(m_processes, folder, std::chrono::milliseconds(300))),
              std::nullopt);
    EXPECT_EQ(AgentDesktopSkills::cached(folder), std::nullopt);
    // A missing program is no reference either.
    EXPECT_EQ(QCoro::waitFor(AgentDesktopSkills::gather(m_processes, m_dir.filePath(QStringLiteral("none")))),
              std::nullopt);
}

} // namespace

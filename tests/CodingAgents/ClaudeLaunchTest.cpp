/*
 * Checks how ClaudeLaunchMaker turns a role, optional model, session, task and memory into a
 * binary, arguments, prompt file, work folder and environment, or into a kind of failure. The
 * fixture replaces the test for executables with a lookup in a list and keeps the home and working
 * folders under a temporary directory, so programs installed on the machine play no part. Each
 * test fills that list before it builds a maker, then inspects the launch, the files written on
 * disk or the folders found.
 */
#include "Services/CodingAgents/Claude/ClaudeLaunchMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A home where the test decides which programs exist, and private folders of the test's own.
class ClaudeLaunchFolders : public ::testing::Test
{
protected:
    // Passing std::nullopt stands for instructions that could not be obtained, which is different
    // from an empty text. The maker holds a callback into the fixture, so it must not outlive it.
    ClaudeLaunchMaker maker(std::optional<QString> instructions = QStringLiteral("ОСНОВА"))
    {
        ClaudeLaunchMaker::Places places;
        places.home = m_dir.filePath(QStringLiteral("home"));
        // An exact string match: nothing has to exist on disk, but a path spelled in another way
        // counts as missing.
        places.isExecutable = [this](const QString& path) { return present.contains(path); };
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        // A stale value planted in the inherited environment. A solo launch for task 7 must
        // replace it, and launches that carry no task variable must remove it rather than pass 99
        // on.
        environment.insert(QStringLiteral("KESTRO_TASK"), QStringLiteral("99"));
        // An unrelated variable, there to show that the inherited environment is otherwise kept.
        environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
        places.environment = environment;
        places.toolsCandidate = m_dir.filePath(QStringLiteral("tools"));
        places.helpersCandidate = m_dir.filePath(QStringLiteral("helpers"));
        places.workDir = m_dir.filePath(QStringLiteral("work"));
        places.scratchDir = m_dir.filePath(QStringLiteral("scratch"));
        places.socketPath = QStringLiteral("/run/user/1/kestro-terminal.sock");
        places.instructions = std::move(instructions);
        places.orchestratorPrompt = QStringLiteral("ДИРИЖЁР");
        return ClaudeLaunchMaker(places);
    }

    QString home(const QString& relative) const { return m_dir.filePath(QStringLiteral("home/") + relative); }
    // Replaces the list instead of adding to it. The helper is put only in the user's install and
    // not in the helpers candidate, which is why PATH is later expected to start under
    // .agent-desktop-cli.
    void installAll()
    {
        present = {home(QStringLiteral(".local/bin/claude")),
                   home(QStringLiteral(".agent-desktop-cli/node_modules/agent-desktop/bin/agent-desktop")),
                   m_dir.filePath(QStringLiteral("tools/kestro-terminal"))};
    }

    QTemporaryDir m_dir;
    QStringList present;
};

TEST_F(ClaudeLaunchFolders, EachRoleGetsItsPromptFileToolsAndEnvironment)
{
    installAll();
    // The two halves end up in different places: the folder is expected among the arguments, the
    // text inside the prompt file.
    const ClaudeLaunchMaker::Memory vault{QStringLiteral("/vault"), QStringLiteral("ПАМЯТЬ")};
    struct Case
    {
        AgentRole role;
        // The task handed to make(). It differs from taskVariable below, since the orchestrator is
        // given 7 and must still export nothing.
        std::optional<qint64> task;
        QString promptFlag;
        QString promptName;
        QString folder;
        QString tools;
        // Fragments that the prompt file must contain, not its whole text.
        QStringList prompt;
        // Empty means that the variable must be absent, not merely blank.
        std::optional<QString> taskVariable;
    };
    const Case cases[] = {
        {AgentRole::solo,
         7,
         QStringLiteral("--append-system-prompt-file"),
         QStringLiteral("kes-instructions.md"),
         QStringLiteral("work"),
         QString::fromLatin1(ClaudeLaunchMaker::executorTools),
         {QStringLiteral("ОСНОВА"), QStringLiteral("ПАМЯТЬ"), QStringLiteral("scratch")},
         QStringLiteral("7")},
        {AgentRole::executor,
         std::nullopt,
         QStringLiteral("--append-system-prompt-file"),
         QStringLiteral("kes-instructions.md"),
         QStringLiteral("work"),
         QString::fromLatin1(ClaudeLaunchMaker::executorTools),
         {QStringLiteral("ОСНОВА"), QStringLiteral("фоновый исполнитель")},
         std::nullopt},
        {AgentRole::orchestrator,
         7,
         QStringLiteral("--system-prompt-file"),
         QStringLiteral("kes-orchestrator.md"),
         QStringLiteral("work/orchestrator"),
         QString::fromLatin1(ClaudeLaunchMaker::orchestratorTools),
         {QStringLiteral("ДИРИЖЁР"), QStringLiteral("ПАМЯТЬ")},
         std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(agentRoleName(item.role).toStdString());
        // Solo and executor write the same file name in the same folder, so the executor's pass
        // also shows that the prompt left by the solo pass was overwritten.
        const ClaudeLaunchResult made =
            maker().make({QStringLiteral("sonnet"), QStringLiteral("s-1"), item.role, item.task}, vault);
        ASSERT_TRUE(std::holds_alternative<ClaudeLaunch>(made));
        const ClaudeLaunch& launch = std::get<ClaudeLaunch>(made);
        EXPECT_EQ(launch.binary, home(QStringLiteral(".local/bin/claude")));
        EXPECT_EQ(launch.workDir, m_dir.filePath(item.folder));
        const QStringList& arguments = launch.arguments;
        // Guards the fixed positions read below, the highest of which is 15, and the slice of the
        // last four. Without it a short list would be indexed out of range.
        ASSERT_GE(arguments.size(), 18);
        EXPECT_EQ(arguments.mid(0, 3), (QStringList{QStringLiteral("-p"), QStringLiteral("--input-format"),
                                                    QStringLiteral("stream-json")}));
        // Flags are checked by position, with the prompt file's path at 9 right after its flag at
        // 8. An argument inserted ahead of these shifts the indexes and has to be matched here.
        EXPECT_EQ(arguments[8], item.promptFlag);
        EXPECT_EQ(arguments[11], item.tools);
        EXPECT_EQ(arguments[15], QStringLiteral("{\"disableAllHooks\":true}"));
        // The optional model and session come last, so leaving them out does not move the fixed
        // positions.
        EXPECT_EQ(arguments.mid(arguments.size() - 4),
                  (QStringList{QStringLiteral("--model"), QStringLiteral("sonnet"),
                               QStringLiteral("--resume"), QStringLiteral("s-1")}));
        EXPECT_TRUE(arguments.contains(QStringLiteral("/vault")));
        // The prompt travels in a private file, never on the command line.
        const QString promptFile = arguments[9];
        // The orchestrator's prompt also lies directly in work, although its process runs in
        // work/orchestrator.
        EXPECT_EQ(promptFile, m_dir.filePath(QStringLiteral("work/") + item.promptName));
        for (const QString& argument : arguments) {
            EXPECT_FALSE(argument.contains(QStringLiteral("ДИРИЖЁР")) ||
                         argument.contains(QStringLiteral("ОСНОВА")));
        }
        QFile file(promptFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString prompt = QString::fromUtf8(file.readAll());
        for (const QString& part : item.prompt) {
            EXPECT_TRUE(prompt.contains(part)) << part.toStdString();
        }
        // Masking leaves only the group and other read bits, so comparing with an empty set
        // demands that both are off whatever the owner's bits are. The folder check below covers
        // reading by others only.
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions{});
        EXPECT_EQ(QFileInfo(m_dir.filePath(QStringLiteral("work"))).permissions() & QFileDevice::ReadOther,
                  QFileDevice::Permissions{});
        const QProcessEnvironment environment = launch.environment;
        EXPECT_TRUE(
            environment.value(QStringLiteral("PATH")).startsWith(home(QStringLiteral(".agent-desktop-cli"))));
        EXPECT_TRUE(
            environment.value(QStringLiteral("PATH")).contains(m_dir.filePath(QStringLiteral("tools"))));
        EXPECT_TRUE(environment.value(QStringLiteral("PATH")).endsWith(QStringLiteral("/usr/bin:/bin")));
        EXPECT_EQ(environment.value(QStringLiteral("KESTRO_TERMINAL_SOCK")),
                  QStringLiteral("/run/user/1/kestro-terminal.sock"));
        EXPECT_EQ(environment.value(QStringLiteral("LANG")), QStringLiteral("ru_RU.UTF-8"));
        // Tested with contains() because value() returns an empty string both for an absent
        // variable and for a blank one.
        EXPECT_EQ(environment.contains(QStringLiteral("KESTRO_TASK")), item.taskVariable.has_value());
        if (item.taskVariable) {
            EXPECT_EQ(environment.value(QStringLiteral("KESTRO_TASK")), *item.taskVariable);
        }
    }
}

TEST_F(ClaudeLaunchFolders, MissingPiecesFailByKind)
{
    struct Case
    {
        QStringList present;
        std::optional<QString> instructions;
        AgentRole role;
        std::optional<ClaudeLaunchFailure> failure;
    };
    const QString claude = home(QStringLiteral(".local/bin/claude"));
    const QString hands =
        home(QStringLiteral(".agent-desktop-cli/node_modules/agent-desktop/bin/agent-desktop"));
    // Order matters where two pieces are missing: the solo case lacks both instructions and the
    // desktop helper and must report noInstructions, so instructions are checked before the
    // helper.
    const Case cases[] = {
        {{}, QStringLiteral("x"), AgentRole::orchestrator, ClaudeLaunchFailure::noClaude},
        {{claude}, std::nullopt, AgentRole::solo, ClaudeLaunchFailure::noInstructions},
        {{claude}, QStringLiteral("x"), AgentRole::executor, ClaudeLaunchFailure::noHands},
        // The orchestrator works without the desktop helper.
        {{claude}, QStringLiteral("x"), AgentRole::orchestrator, std::nullopt},
        {{claude, hands}, QStringLiteral("x"), AgentRole::solo, std::nullopt},
    };
    for (const Case& item : cases) {
        present = item.present;
        // No model, session, task or memory is given, so the successful cases can also check that
        // the optional flags are left out.
        const ClaudeLaunchResult made = maker(item.instructions).make({{}, {}, item.role, {}}, std::nullopt);
        const auto* failure = std::get_if<ClaudeLaunchFailure>(&made);
        // Turning the pointer into an optional lets one comparison catch a wrong kind, an
        // unexpected failure and an unexpected success.
        EXPECT_EQ(failure ? std::optional(*failure) : std::nullopt, item.failure)
            << agentRoleName(item.role).toStdString();
        if (!failure) {
            const QStringList& arguments = std::get<ClaudeLaunch>(made).arguments;
            EXPECT_FALSE(arguments.contains(QStringLiteral("--resume")));
            EXPECT_FALSE(arguments.contains(QStringLiteral("--model")));
        }
    }
}

} // namespace

// The helpers folder is the application's own when it holds agent-desktop, the user's install
// otherwise; the tools folder only when it holds kestro-terminal; PATH has helpers, tools, lab.
TEST_F(ClaudeLaunchFolders, FindsTheHelperAndToolFoldersInTheirOrder)
{
    const QString bundled = m_dir.filePath(QStringLiteral("helpers"));
    const QString users = home(QStringLiteral(".agent-desktop-cli/node_modules/agent-desktop/bin"));
    const QString tools = m_dir.filePath(QStringLiteral("tools"));
    struct Case
    {
        QStringList present;
        std::optional<QString> helpers;
        std::optional<QString> tools;
    };
    // In the third case both helper installs exist and the bundled one wins. In the fourth the two
    // programs sit in each other's folders, so neither folder is accepted: each is recognised by
    // its own program, not by holding just anything.
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt},
        {{users + "/agent-desktop"}, users, std::nullopt},
        {{users + "/agent-desktop", bundled + "/agent-desktop"}, bundled, std::nullopt},
        {{bundled + "/kestro-terminal", tools + "/agent-desktop"}, std::nullopt, std::nullopt},
        {{tools + "/kestro-terminal", bundled + "/agent-desktop"}, bundled, tools},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.present.join(QLatin1Char(' ')).toStdString());
        // Set before the maker is built, so the result is the same whether folders are looked up
        // on construction or on request.
        present = item.present;
        const ClaudeLaunchMaker made = maker();
        EXPECT_EQ(made.helpersDir(), item.helpers);
        EXPECT_EQ(made.toolsDir(), item.tools);
    }
    present = {bundled + "/agent-desktop", tools + "/kestro-terminal",
               home(QStringLiteral(".kestro-lab/bin/cursorctl"))};
    // Helpers and lab are passed in, but the tools folder is not: environment() has to find it by
    // itself and place it between the two.
    const QString path = maker()
                             .environment(maker().helpersDir(), maker().labDir(), std::nullopt)
                             .value(QStringLiteral("PATH"));
    // The closing colon makes the lab entry match as a whole folder name and shows that further
    // entries follow it.
    EXPECT_TRUE(path.startsWith(bundled + ":" + tools + ":" + home(QStringLiteral(".kestro-lab/bin")) + ":"))
        << path.toStdString();
}

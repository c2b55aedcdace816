/*
 * Checks how ClaudeLaunchMaker turns a set of places, a role and optional memory into a command
 * line, a prompt file and an environment, or into one kind of failure. Most tests share a fixture
 * that replaces the check for executables with a list, so no real agent has to be installed. The
 * shell policy test puts real files on disk instead and judges command lines by what the search
 * path finds. The last test covers the removal of the scratch folder.
 */
#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"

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
    // Each call builds a new maker from the same folders, but its two callbacks read the fixture's
    // members when they are called. A test therefore sets present and references before it asks
    // for anything.
    ClaudeLaunchMaker maker(std::optional<QString> instructions = QStringLiteral("ОСНОВА"))
    {
        ClaudeLaunchMaker::Places places;
        places.home = m_dir.filePath(QStringLiteral("home"));
        places.isExecutable = [this](const QString& path) { return present.contains(path); };
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        // A stale value as if inherited from the parent process. A launch with a task variable
        // must replace it, and the others must drop it.
        environment.insert(QStringLiteral("KESTRO_TASK"), QStringLiteral("99"));
        // Has nothing to do with the launch and must pass through unchanged.
        environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
        places.environment = environment;
        places.toolsCandidate = m_dir.filePath(QStringLiteral("tools"));
        places.helpersCandidate = m_dir.filePath(QStringLiteral("helpers"));
        places.workDir = m_dir.filePath(QStringLiteral("work"));
        places.scratchDir = m_dir.filePath(QStringLiteral("scratch"));
        places.socketPath = QStringLiteral("/run/user/1/kestro-terminal.sock");
        places.instructions = std::move(instructions);
        places.orchestratorPrompt = QStringLiteral("ДИРИЖЁР");
        // For an unknown folder value() returns a null string, so the maker receives an optional
        // that holds an empty string, not an empty optional.
        places.skills = [this](const QString& helpers) -> std::optional<QString> {
            return references.value(helpers);
        };
        return ClaudeLaunchMaker(places);
    }

    QString home(const QString& relative) const { return m_dir.filePath(QStringLiteral("home/") + relative); }
    // Installs agent-desktop only under the user's home, not in the bundled helpers folder, so the
    // lookup has to fall back to it. The cursor program is left out, which keeps its section out
    // of the prompt.
    void installAll()
    {
        present = {home(QStringLiteral(".local/bin/claude")),
                   home(QStringLiteral(".agent-desktop-cli/node_modules/agent-desktop/bin/agent-desktop")),
                   m_dir.filePath(QStringLiteral("tools/kestro-terminal"))};
    }

    QTemporaryDir m_dir;
    QStringList present;
    // Reference text by helpers folder, the key the maker passes to the skills callback.
    QHash<QString, QString> references;
};

TEST_F(ClaudeLaunchFolders, EachRoleGetsItsPromptFileToolsAndEnvironment)
{
    installAll();
    const ClaudeLaunchMaker::Memory vault{QStringLiteral("/vault"), QStringLiteral("ПАМЯТЬ")};
    struct Case
    {
        AgentRole role;
        // What the launch is given; taskVariable below is what the agent should see of it.
        std::optional<qint64> task;
        QString promptFlag;
        QString promptName;
        QString folder;
        QString tools;
        // Fragments that must occur, in no particular order. The exact text is the next test's
        // business.
        QStringList prompt;
        // Without a value the variable must be missing altogether, not merely empty.
        std::optional<QString> taskVariable;
    };
    // Solo with task 7 gets KESTRO_TASK "7" in place of the inherited 99. The executor has no
    // task, so 99 must vanish. The orchestrator is given 7 as well, yet must not see the variable.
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
        const ClaudeLaunchResult made =
            maker().make({QStringLiteral("sonnet"), QStringLiteral("s-1"), item.role, item.task}, vault);
        // Must hold before the std::get below, which throws on the other alternative.
        ASSERT_TRUE(std::holds_alternative<ClaudeLaunch>(made));
        const ClaudeLaunch& launch = std::get<ClaudeLaunch>(made);
        EXPECT_EQ(launch.binary, home(QStringLiteral(".local/bin/claude")));
        EXPECT_EQ(launch.workDir, m_dir.filePath(item.folder));
        const QStringList& arguments = launch.arguments;
        // Keeps the fixed indexes below in range. They pin the order of the arguments: prompt flag
        // at 8, its file at 9, tools at 11, settings at 15. An argument added before one of these
        // shifts it.
        ASSERT_GE(arguments.size(), 18);
        EXPECT_EQ(arguments.mid(0, 3), (QStringList{QStringLiteral("-p"), QStringLiteral("--input-format"),
                                                    QStringLiteral("stream-json")}));
        EXPECT_EQ(arguments[8], item.promptFlag);
        EXPECT_EQ(arguments[11], item.tools);
        EXPECT_EQ(arguments[15], QStringLiteral("{\"disableAllHooks\":true}"));
        // Model and session come last because they are optional; their absence then moves nothing
        // else.
        EXPECT_EQ(arguments.mid(arguments.size() - 4),
                  (QStringList{QStringLiteral("--model"), QStringLiteral("sonnet"),
                               QStringLiteral("--resume"), QStringLiteral("s-1")}));
        // The memory's folder has to be named on the command line too, not just described in the
        // prompt.
        EXPECT_TRUE(arguments.contains(QStringLiteral("/vault")));
        // The prompt travels in a private file, never on the command line.
        const QString promptFile = arguments[9];
        // The prompt file lies directly in the work folder even for the orchestrator, whose own
        // working folder is one level deeper.
        EXPECT_EQ(promptFile, m_dir.filePath(QStringLiteral("work/") + item.promptName));
        for (const QString& argument : arguments) {
            EXPECT_FALSE(argument.contains(QStringLiteral("ДИРИЖЁР")) ||
                         argument.contains(QStringLiteral("ОСНОВА")));
        }
        // Solo and executor write to the same file name, so the prompt has to be read before the
        // next round replaces it.
        QFile file(promptFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString prompt = QString::fromUtf8(file.readAll());
        for (const QString& part : item.prompt) {
            EXPECT_TRUE(prompt.contains(part)) << part.toStdString();
        }
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions{});
        EXPECT_EQ(QFileInfo(m_dir.filePath(QStringLiteral("work"))).permissions() & QFileDevice::ReadOther,
                  QFileDevice::Permissions{});
        const QProcessEnvironment environment = launch.environment;
        // The order decides which program wins: the helpers come first, the tools after them and
        // the inherited path last.
        EXPECT_TRUE(
            environment.value(QStringLiteral("PATH")).startsWith(home(QStringLiteral(".agent-desktop-cli"))));
        EXPECT_TRUE(
            environment.value(QStringLiteral("PATH")).contains(m_dir.filePath(QStringLiteral("tools"))));
        EXPECT_TRUE(environment.value(QStringLiteral("PATH")).endsWith(QStringLiteral("/usr/bin:/bin")));
        EXPECT_EQ(environment.value(QStringLiteral("KESTRO_TERMINAL_SOCK")),
                  QStringLiteral("/run/user/1/kestro-terminal.sock"));
        EXPECT_EQ(environment.value(QStringLiteral("LANG")), QStringLiteral("ru_RU.UTF-8"));
        EXPECT_EQ(environment.contains(QStringLiteral("KESTRO_TASK")), item.taskVariable.has_value());
        if (item.taskVariable) {
            EXPECT_EQ(environment.value(QStringLiteral("KESTRO_TASK")), *item.taskVariable);
        }
    }
}

// The executor's whole prompt, in order: the core, the executor's rules, the scratch paragraph, the
// memory, the cursor lab's section and the agent-desktop reference.
TEST_F(ClaudeLaunchFolders, TheExecutorsPromptHasEverySectionInOrder)
{
    // The reference is stored under the user's install, because that is the helpers folder the
    // lookup finds after installAll.
    installAll();
    const QString helpers = home(QStringLiteral(".agent-desktop-cli/node_modules/agent-desktop/bin"));
    // The presence of this one program is what switches on the cursor section of the prompt.
    present.append(home(QStringLiteral(".kestro-lab/bin/cursorctl")));
    // Contains its own heading and separator line, which must come through untouched.
    references.insert(helpers, QStringLiteral("## Справка agent-desktop\n\nОкна\n\n---\n\nLinux"));
    const ClaudeLaunchMaker::Memory vault{QStringLiteral("/vault"), QStringLiteral("ПАМЯТЬ")};
    const ClaudeLaunchResult made = maker().make({{}, {}, AgentRole::executor, 3}, vault);
    ASSERT_TRUE(std::holds_alternative<ClaudeLaunch>(made));
    QFile file(m_dir.filePath(QStringLiteral("work/kes-instructions.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comparison is exact, so any change of wording in the maker has to be repeated here.
    // Sections are parted by one blank line, and the only variable part inside the fixed text is
    // the scratch folder's path.
    const QString expected =
        QStringLiteral("ОСНОВА") +
        QStringLiteral(
            "\n\n## Ты — фоновый исполнитель\n\nТебе задачу поставил собеседник Kes; пользователь тебя не "
            "слышит — твой итог собеседник перескажет ему голосом. Работай молча, вопросов посреди работы не "
            "задавай. В конце — короткий итог, 2–4 предложения фактов: что сделано и какой результат; что не "
            "получилось — так и скажи, не выдумывай. Если дальше без решения пользователя нельзя — закончи "
            "строкой «ВОПРОС: …».\nСразу к делу: всё нужное — в задаче; текст, данный в задаче, используй "
            "как есть, а не ищи заново. Инструменты не ищи — они перечислены в этой инструкции. Память "
            "читай, только если задача о прошлом; не правь её — память ведёт собеседник.") +
        QStringLiteral("\n\nСнимки экрана и другие временные файлы сохраняй в «") +
        m_dir.filePath(QStringLiteral("scratch")) +
        QStringLiteral("». Их не удаляй — Kestro очищает эту папку сам, а удаление здесь запрещено.") +
        QStringLiteral("\n\nПАМЯТЬ") +
        QStringLiteral(
            "\n\n## Слой курсоров (проба)\n\nСлой курсоров поверх экрана — `cursorctl` (справка: "
            "`cursorctl help`): нарисованные курсоры и фигурки агентов, настоящую мышь не трогают. Для "
            "работы в приложениях — по-прежнему agent-desktop. У каждого помощника свой курсор (свой id).") +
        QStringLiteral("\n\n## Справка agent-desktop\n\nОкна\n\n---\n\nLinux");
    EXPECT_EQ(QString::fromUtf8(file.readAll()), expected);
    // Without the reference gathered, the prompt goes without it.
    references.clear();
    // The solo role writes to the same file as the executor, so the path opened above now holds
    // the new prompt.
    ASSERT_TRUE(
        std::holds_alternative<ClaudeLaunch>(maker().make({{}, {}, AgentRole::solo, {}}, std::nullopt)));
    // Reopening reads from the start, and reads whatever file now has this name. The old handle
    // stands at its end and could still belong to a replaced file.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Справка")));
}

// The order of the checks shows where several things are missing at once. In the second row both
// the instructions and the desktop helper are absent, and the missing instructions are what gets
// reported.
TEST_F(ClaudeLaunchFolders, MissingPiecesFailByKind)
{
    struct Case
    {
        QStringList present;
        std::optional<QString> instructions;
        AgentRole role;
        // No value means that the launch must succeed.
        std::optional<ClaudeLaunchFailure> failure;
    };
    const QString claude = home(QStringLiteral(".local/bin/claude"));
    const QString hands =
        home(QStringLiteral(".agent-desktop-cli/node_modules/agent-desktop/bin/agent-desktop"));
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
        // Built anew in each round, since the instructions are handed over when the maker is
        // created.
        const ClaudeLaunchResult made = maker(item.instructions).make({{}, {}, item.role, {}}, std::nullopt);
        // Null when a launch was made, which turns into an empty optional in the comparison below.
        const auto* failure = std::get_if<ClaudeLaunchFailure>(&made);
        EXPECT_EQ(failure ? std::optional(*failure) : std::nullopt, item.failure)
            << agentRoleName(item.role).toStdString();
        // Model and session were left empty, so their flags must be gone as well; a flag without
        // its value would swallow the next argument.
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
    // With both installs present the bundled one wins. In the fourth row each program lies in the
    // other's folder, so neither folder counts: being there is not enough, it must hold its own
    // program.
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt},
        {{users + "/agent-desktop"}, users, std::nullopt},
        {{users + "/agent-desktop", bundled + "/agent-desktop"}, bundled, std::nullopt},
        {{bundled + "/kestro-terminal", tools + "/agent-desktop"}, std::nullopt, std::nullopt},
        {{tools + "/kestro-terminal", bundled + "/agent-desktop"}, bundled, tools},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.present.join(QLatin1Char(' ')).toStdString());
        present = item.present;
        // Asks the lookups directly, without make(), so missing instructions or a missing agent
        // play no part.
        const ClaudeLaunchMaker made = maker();
        EXPECT_EQ(made.helpersDir(), item.helpers);
        EXPECT_EQ(made.toolsDir(), item.tools);
    }
    present = {bundled + "/agent-desktop", tools + "/kestro-terminal",
               home(QStringLiteral(".kestro-lab/bin/cursorctl"))};
    // Only the helpers and lab folders are passed in. The tools folder expected between them is
    // found by the maker itself.
    const QString path = maker()
                             .environment(maker().helpersDir(), maker().labDir(), std::nullopt)
                             .value(QStringLiteral("PATH"));
    EXPECT_TRUE(path.startsWith(bundled + ":" + tools + ":" + home(QStringLiteral(".kestro-lab/bin")) + ":"))
        << path.toStdString();
}

// The agents are told to use agent-desktop, kestro-terminal and cursorctl: the shell rules trust
// each as the one file the lookups found, judged on the agents' own search path.
TEST(ClaudeLaunchShellPolicy, TrustsTheApplicationsOwnToolsWhereTheLookupsFindThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Puts a real program at the given path. The copy keeps the permissions of /bin/true and so
    // can be executed. Copying does not overwrite, so each path can be used only once.
    const auto program = [&](const QString& relative) {
        const QString path = dir.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/true"), path));
        return path;
    };
    program(QStringLiteral("helpers/agent-desktop"));
    const QString terminal = program(QStringLiteral("tools/kestro-terminal"));
    program(QStringLiteral("home/.kestro-lab/bin/cursorctl"));
    // Something of the lab's named like a system program.
    program(QStringLiteral("home/.kestro-lab/bin/ls"));
    // The check for executables keeps its default here, which is why real files are needed.
    ClaudeLaunchMaker::Places places;
    places.home = dir.filePath(QStringLiteral("home"));
    places.toolsCandidate = dir.filePath(QStringLiteral("tools"));
    places.helpersCandidate = dir.filePath(QStringLiteral("helpers"));
    places.scratchDir = dir.filePath(QStringLiteral("scratch"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    places.environment = environment;
    const ClaudeLaunchMaker maker(places);
    // Taken once, before the last file of this test is created, and used on both sides of that
    // change.
    const ShellPolicy policy = maker.shellPolicy();
    // A bare name is judged by the file the search path leads to, and a full path by the file it
    // names. So "grep" passes because nothing in the added folders shadows it, while "ls" fails by
    // name and by path because the lab's file is not the system's.
    const QList<std::pair<QString, bool>> cases{
        {QStringLiteral("agent-desktop skills get desktop"), true},
        {QStringLiteral("kestro-terminal task status"), true},
        {terminal + QStringLiteral(" list"), true},
        {QStringLiteral("cursorctl help"), true},
        {QStringLiteral("grep x y"), true},
        // The agents' PATH finds the lab's "ls" first.
        {QStringLiteral("ls"), false},
        {dir.filePath(QStringLiteral("home/.kestro-lab/bin/ls")), false},
    };
    for (const auto& [line, allowed] : cases) {
        EXPECT_EQ(KesPermissions::allows(line, policy), allowed) << line.toStdString();
    }
    // The orchestrator's rules are a separate function but work from the same policy.
    EXPECT_TRUE(KesPermissions::allowsOrchestrator(QStringLiteral("kestro-terminal task start x"), policy));
    // A file of that name earlier on the agents' PATH is not the application's tool.
    program(QStringLiteral("helpers/kestro-terminal"));
    // The same command was allowed a moment ago with this same policy object. The answer can only
    // change because the name is looked up again at each judgement, not remembered from when the
    // policy was made.
    EXPECT_FALSE(KesPermissions::allows(QStringLiteral("kestro-terminal task status"), policy));
    EXPECT_FALSE(KesPermissions::allowsOrchestrator(QStringLiteral("kestro-terminal task status"), policy));
}

// The scratch folder goes with everything in it; a link in its place goes, never what it points to.
TEST(ClaudeLaunchScratch, CleaningRemovesTheFolderAndNeverFollowsALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ClaudeLaunchMaker::Places places;
    places.scratchDir = dir.filePath(QStringLiteral("scratch"));
    // A nested folder with a file in it: removing just an empty folder would fail here.
    ASSERT_TRUE(QDir().mkpath(places.scratchDir + QStringLiteral("/shots")));
    QFile shot(places.scratchDir + QStringLiteral("/shots/1.png"));
    ASSERT_TRUE(shot.open(QIODevice::WriteOnly));
    shot.close();
    const ClaudeLaunchMaker maker(places);
    maker.cleanScratch();
    EXPECT_FALSE(QFileInfo::exists(places.scratchDir));
    // A second call must cope with the folder already being gone.
    maker.cleanScratch(); // nothing there: nothing happens

    const QString kept = dir.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(kept));
    QFile file(kept + QStringLiteral("/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Creates a link named like the scratch folder that points to "kept". This works only because
    // the cleaning above has freed the name.
    ASSERT_TRUE(QFile::link(kept, places.scratchDir));
    maker.cleanScratch();
    // isSymLink looks at the link itself, whereas exists() would follow it and could not tell a
    // dangling link from none.
    EXPECT_FALSE(QFileInfo(places.scratchDir).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/file")));
}

#include "AgentPickerHome.h"

#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/UserDefaults.h"
#include "Services/CodingAgents/Choice/KesBrainPicker.h"
#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"
#include "Services/CodingAgents/Programs/LoginEnvironment.h"
#include "Services/CodingAgents/Programs/TerminalSignIn.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The picker over a home folder with a quote in its name.
class AgentPicker : public ::testing::Test, protected AgentPickerHome
{
protected:
    AgentPicker() : AgentPickerHome(QStringLiteral("it's home")) {}

    std::unique_ptr<KesBrainPicker> picker(const QString& status, QProcessEnvironment environment = {})
    {
        KesBrainPicker::Desktop desktop = pickerDesktop(status, std::move(environment));
        desktop.watchPasses = 5;
        // Only the status command that never answers waits out its time limit; the others must be
        // read whatever the machine's load, so theirs is the tests' ceiling.
        desktop.statusTimeout = std::chrono::milliseconds(status == QLatin1String("hang") ? 300 : 20000);
        return std::make_unique<KesBrainPicker>(m_settings, desktop);
    }

    QStringList scripts() const
    {
        return QDir(m_dir.filePath(QStringLiteral("signin"))).entryList(QDir::Files);
    }

    // The orchestrator's launch as the application makes it, over this home and the environment
    // the application was started with.
    ClaudeLaunchResult orchestratorLaunch(const QProcessEnvironment& environment) const
    {
        ClaudeLaunchMaker::Places places;
        places.home = m_home;
        places.environment = environment;
        places.workDir = m_dir.filePath(QStringLiteral("work"));
        places.orchestratorPrompt = QStringLiteral("prompt");
        ClaudeLaunchRequest request;
        request.role = AgentRole::orchestrator;
        return ClaudeLaunchMaker(places).make(request, std::nullopt);
    }
};

TEST_F(AgentPicker, ReadsClaudeCodesOwnStatusCommand)
{
    installAgent(QStringLiteral(".local/bin/claude"));
    const QList<QPair<QString, KesBrainStatus>> cases{
        {QStringLiteral("signed-in"), KesBrainStatus::ready},
        // Claude Code signed out says so and exits with 1: a sign-in is needed all the same.
        {QStringLiteral("signed-out"), KesBrainStatus::needsLogin},
        {QStringLiteral("zero-out"), KesBrainStatus::needsLogin},
        {QStringLiteral("empty"), KesBrainStatus::ready},
        {QStringLiteral("garbage"), KesBrainStatus::ready},
        {QStringLiteral("failing"), KesBrainStatus::ready},
        // Printing nothing, as a script whose interpreter is not found: it cannot run the agent.
        {QStringLiteral("no-interpreter"), KesBrainStatus::broken},
        // A release without the status command refuses it on its error output: it runs all the same.
        {QStringLiteral("no-command"), KesBrainStatus::ready},
        {QStringLiteral("hang"), KesBrainStatus::ready},
    };
    for (const auto& [mode, expected] : cases) {
        const auto model = picker(mode);
        EXPECT_EQ(model->status(KesBrainKind::claude), KesBrainStatus::checking);
        EXPECT_EQ(model->status(KesBrainKind::codex), KesBrainStatus::soon);
        EXPECT_TRUE(model->stillChecking());
        QCoro::waitFor(model->refresh());
        EXPECT_EQ(model->status(KesBrainKind::claude), expected) << mode.toStdString();
        EXPECT_EQ(model->status(KesBrainKind::grok), KesBrainStatus::missing);
        EXPECT_EQ(model->status(KesBrainKind::codex), KesBrainStatus::soon);
        EXPECT_FALSE(model->stillChecking());
    }
}

TEST_F(AgentPicker, FindsGrokSignedInByItsFileOrKey)
{
    installAgent(QStringLiteral(".grok/bin/grok"));
    auto model = picker(QStringLiteral("signed-in"));
    QCoro::waitFor(model->refresh());
    EXPECT_EQ(model->status(KesBrainKind::grok), KesBrainStatus::needsLogin);
    EXPECT_EQ(model->status(KesBrainKind::claude), KesBrainStatus::missing);
    EXPECT_FALSE(model->selection());
    EXPECT_FALSE(model->canStart());

    QProcessEnvironment withKey;
    withKey.insert(QStringLiteral("XAI_API_KEY"), QString());
    model = picker(QStringLiteral("signed-in"), withKey);
    QCoro::waitFor(model->refresh());
    EXPECT_EQ(model->status(KesBrainKind::grok), KesBrainStatus::ready);
    EXPECT_EQ(model->selection(), KesBrainKind::grok);
}

TEST_F(AgentPicker, MendsASelectionThatIsNotReady)
{
    installAgent(QStringLiteral(".local/bin/claude"));
    m_settings.setBrain(KesBrainKind::grok);
    const auto model = picker(QStringLiteral("signed-in"));
    EXPECT_EQ(model->selection(), KesBrainKind::grok);
    QCoro::waitFor(model->refresh());
    EXPECT_EQ(model->selection(), KesBrainKind::claude);
    EXPECT_TRUE(model->canStart());
    EXPECT_TRUE(model->anyReady());
}

TEST_F(AgentPicker, SignsInInATerminalAndWatchesForSuccess)
{
    installAgent(QStringLiteral(".local/bin/claude"));
    installAgent(QStringLiteral(".grok/bin/grok"));
    const auto model = picker(QStringLiteral("signed-out"));
    QCoro::waitFor(model->refresh());
    model->login(KesBrainKind::codex);
    EXPECT_TRUE(m_terminals.children().isEmpty());

    model->login(KesBrainKind::claude);
    ASSERT_EQ(m_terminals.children().size(), 1);
    EXPECT_EQ(model->loginWaiting(), KesBrainKind::claude);
    const ChildProcessLaunch& launch = m_terminals.last()->launch();
    EXPECT_EQ(launch.program, m_dir.filePath(QStringLiteral("bin/xterm")));
    ASSERT_EQ(launch.arguments.size(), 2);
    EXPECT_EQ(launch.arguments.at(0), QStringLiteral("-e"));
    const QString script = launch.arguments.at(1);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("#!/bin/sh\nclear\nPATH='") + m_dir.path() +
                  QStringLiteral("/it'\\''s home/.local/bin:/usr/local/bin:/usr/bin:/bin' '") + m_dir.path() +
                  QStringLiteral("/it'\\''s home/.local/bin/claude' auth login\necho\nprintf '%s\\n' "
                                 "'Готово — можно закрыть это окно и вернуться к Kestro.'\nread -r _\n"));
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(script).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(script).path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    model->login(KesBrainKind::grok);
    EXPECT_EQ(model->loginWaiting(), KesBrainKind::grok);
    EXPECT_EQ(scripts().size(), 2);
    QFile auth(m_home + QStringLiteral("/.grok/auth.json"));
    ASSERT_TRUE(auth.open(QIODevice::WriteOnly));
    auth.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loginWaiting(); }));
    EXPECT_EQ(model->status(KesBrainKind::grok), KesBrainStatus::ready);
    EXPECT_EQ(model->selection(), KesBrainKind::grok);
    EXPECT_EQ(model->status(KesBrainKind::claude), KesBrainStatus::needsLogin); // its watch was replaced
}

// An agent installed while the card is open, from the help page its row opened, is seen.
TEST_F(AgentPicker, SeesAnAgentInstalledWhileItIsOpen)
{
    const auto model = picker(QStringLiteral("signed-in"));
    QCoro::waitFor(model->refresh());
    ASSERT_EQ(model->status(KesBrainKind::claude), KesBrainStatus::missing);
    ASSERT_FALSE(model->canStart());

    model->install(KesBrainKind::claude);
    EXPECT_EQ(m_opener.openedUrls().size(), 1);
    installAgent(QStringLiteral(".local/bin/claude"));

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model->status(KesBrainKind::claude) == KesBrainStatus::ready; }));
    EXPECT_EQ(model->selection(), KesBrainKind::claude);
    EXPECT_TRUE(model->canStart());
}

TEST_F(AgentPicker, GivesUpASignInThatNeverCompletes)
{
    installAgent(QStringLiteral(".local/bin/claude"));
    const auto model = picker(QStringLiteral("signed-out"));
    QCoro::waitFor(model->refresh());
    model->login(KesBrainKind::claude);
    ASSERT_EQ(model->loginWaiting(), KesBrainKind::claude);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loginWaiting(); }, 20000));
    EXPECT_EQ(model->status(KesBrainKind::claude), KesBrainStatus::needsLogin);
}

TEST_F(AgentPicker, StartSavesTheChoiceBeforeHandingItOver)
{
    installAgent(QStringLiteral(".local/bin/claude"));
    m_defaults.setValue(QStringLiteral("claudeBrainModel"), QStringLiteral("opus"));
    const auto model = picker(QStringLiteral("signed-in"));
    int closes = 0;
    std::optional<QString> started;
    QObject::connect(model.get(), &KesBrainPicker::started, [&](const KesBrainOption& option) {
        started = option.name;
        EXPECT_EQ(m_settings.brain(), KesBrainKind::claude);
        EXPECT_FALSE(m_defaults.contains(QStringLiteral("claudeBrainModel")));
        EXPECT_FALSE(m_settings.memoryEnabled());
    });
    QObject::connect(model.get(), &KesBrainPicker::closed, [&] { ++closes; });
    model->start();
    EXPECT_FALSE(started); // nothing is ready before the check
    QCoro::waitFor(model->refresh());
    model->setMemory(false);
    model->start();
    EXPECT_EQ(started, QStringLiteral("Claude Code"));
    model->close();
    EXPECT_EQ(closes, 1);

    model->install(KesBrainKind::grok);
    EXPECT_EQ(m_opener.openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://api.example.test/kes#grok"))});
}

TEST_F(AgentPicker, TheSignInScriptRunsTheAgentWhateverItsPathHolds)
{
    installAgent(QStringLiteral(".local/bin/claude"));
    // A terminal emulator that runs the script it is given, as "x-terminal-emulator -e <script>" does;
    // the first name looked for, so that none installed on the machine comes before it.
    const QString terminals = m_dir.filePath(QStringLiteral("terminals"));
    ASSERT_TRUE(QDir().mkpath(terminals));
    QFile terminal(terminals + QStringLiteral("/x-terminal-emulator"));
    ASSERT_TRUE(terminal.open(QIODevice::WriteOnly));
    terminal.write("#!/bin/sh\n[ \"$1\" = -e ] || exit 9\nexec /bin/sh \"$2\"\n");
    terminal.close();
    ASSERT_TRUE(terminal.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString log = m_dir.filePath(QStringLiteral("agent.log"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), terminals + QStringLiteral(":/usr/bin:/bin"));
    environment.insert(QStringLiteral("KESTRO_TEST_AGENT_LOG"), log);
    TerminalSignIn signIn(m_processes, m_dir.filePath(QStringLiteral("real-signin")), environment);

    const QString program = m_home + QStringLiteral("/.local/bin/claude");
    ASSERT_TRUE(signIn.open(TerminalSignIn::shellQuote(program) + QStringLiteral(" auth login")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(log).size() > 0; }, 20000));
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("auth login\n"));
}

// Claude Code as npm installed its earlier releases under a version manager: a script run by
// "#!/usr/bin/env node", found on the login shell's PATH (its .profile adds the npm prefix and the
// node manager's folder); node lies only on that PATH. Its status check, its sign-in and its start
// run with a PATH on which node resolves; without that node, the picker says why it cannot start.
class ScriptAgent : public AgentPicker
{
protected:
    void SetUp() override
    {
        // node: the test agent program, which plays Claude Code by the name it is run under, run
        // in node's place with the script's arguments.
        const QString played = m_dir.filePath(QStringLiteral("played/claude"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(played).path()));
        ASSERT_TRUE(QFile::link(buildTreePath(KESTRO_TEST_AGENT), played));
        writeProgram(m_home + QStringLiteral("/.node-manager/bin/node"),
                     "#!/bin/sh\nshift\nexec " + TerminalSignIn::shellQuote(played).toUtf8() + " \"$@\"\n");
        writeProgram(m_program, "#!/usr/bin/env node\nrequire('./cli.js');\n");
        QFile profile(m_home + QStringLiteral("/.profile"));
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write("export PATH=\"$HOME/.npm-global/bin:$HOME/.node-manager/bin:$PATH\"\n");
    }

    void TearDown() override { AgentPrograms::setLoginEnvironment({}); }

    void writeProgram(const QString& path, const QByteArray& text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void readLoginEnvironment()
    {
        const std::optional<QProcessEnvironment> login = QCoro::waitFor(LoginEnvironment::read(
            m_processes, QStringLiteral("/bin/bash"), m_home, std::chrono::seconds(60)));
        ASSERT_TRUE(login);
        AgentPrograms::setLoginEnvironment(*login);
    }

    const QString m_program = m_home + QStringLiteral("/.npm-global/bin/claude");
};

TEST_F(ScriptAgent, ItsInterpreterOnTheLoginPathRunsItsCheckItsSignInAndItsStart)
{
    ASSERT_NO_FATAL_FAILURE(readLoginEnvironment());
    ASSERT_EQ(AgentPrograms::claude(m_home), m_program);
    // Signed out, it says so: its answer was read.
    const auto model = picker(QStringLiteral("signed-out"));
    QCoro::waitFor(model->refresh());
    EXPECT_EQ(model->status(KesBrainKind::claude), KesBrainStatus::needsLogin);
    EXPECT_TRUE(model->problem(KesBrainKind::claude).isEmpty());

    // The sign-in's terminal runs it with that PATH too.
    model->login(KesBrainKind::claude);
    ASSERT_EQ(scripts().size(), 1);
    QFile script(m_dir.filePath(QStringLiteral("signin/")) + scripts().constFirst());
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    const QString nodeFolder = m_home + QStringLiteral("/.node-manager/bin");
    // The folder as the shell reads it inside the quoted PATH the command line sets.
    const QString quotedFolder = QString(nodeFolder).replace(u'\'', QStringLiteral("'\\''"));
    EXPECT_TRUE(text.contains(QStringLiteral("PATH='"))) << text.toStdString();
    EXPECT_TRUE(text.contains(quotedFolder + u':') || text.contains(quotedFolder + u'\''))
        << text.toStdString();

    // The agent starts with it: its launch's environment runs the script.
    QProcessEnvironment application;
    application.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    application.insert(QStringLiteral("KESTRO_TEST_AGENT_STATUS"), QStringLiteral("signed-in"));
    const ClaudeLaunchResult made = orchestratorLaunch(application);
    ASSERT_TRUE(std::holds_alternative<ClaudeLaunch>(made));
    const ClaudeLaunch& launch = std::get<ClaudeLaunch>(made);
    EXPECT_EQ(launch.binary, m_program);
    QProcess started;
    started.setProcessEnvironment(launch.environment);
    started.start(launch.binary,
                  {QStringLiteral("auth"), QStringLiteral("status"), QStringLiteral("--json")});
    ASSERT_TRUE(started.waitForFinished(20000));
    EXPECT_EQ(started.exitCode(), 0) << started.readAllStandardError().toStdString();
    EXPECT_TRUE(started.readAllStandardOutput().contains("\"loggedIn\": true"));
}

TEST_F(ScriptAgent, WithoutItsInterpreterThePickerSaysWhyItCannotStart)
{
    ASSERT_NO_FATAL_FAILURE(readLoginEnvironment());
    // An interpreter found nowhere (the machine may have a node of its own).
    writeProgram(m_program, "#!/usr/bin/env kestro-missing-node\nrequire('./cli.js');\n");
    const auto model = picker(QStringLiteral("signed-in"));
    QCoro::waitFor(model->refresh());
    EXPECT_EQ(model->status(KesBrainKind::claude), KesBrainStatus::broken);
    // env's own words: the interpreter is not found.
    EXPECT_TRUE(model->problem(KesBrainKind::claude).contains(QStringLiteral("kestro-missing-node")))
        << model->problem(KesBrainKind::claude).toStdString();
    EXPECT_FALSE(model->canStart());
}

// Claude Code's script release itself, as npm installed it under a per-user prefix with node from a
// version manager: the application's own PATH holds no node at all (on a merged /usr neither
// /usr/bin nor /bin may be on it). scripts/setup-deps installs the release once per machine.
class NpmScriptAgent : public AgentPicker
{
protected:
    void SetUp() override
    {
        const QString agents = qEnvironmentVariable(
            "KESTRO_TEST_AGENTS", QDir::homePath() + QStringLiteral("/.cache/kestro-test-agents"));
        const QString script =
            agents + QStringLiteral("/claude-code-1.0.100/node_modules/@anthropic-ai/claude-code/cli.js");
        if (!QFileInfo(script).isExecutable()) {
            GTEST_SKIP() << "Claude Code 1.0.100 from npm is not installed at " << script.toStdString()
                         << " (scripts/setup-deps installs it)";
        }
        if (!QFileInfo(QStringLiteral("/usr/bin/node")).isExecutable()) {
            GTEST_SKIP() << "no node at /usr/bin/node";
        }
        ASSERT_TRUE(QDir().mkpath(m_home + QStringLiteral("/.npm-global/bin")));
        ASSERT_TRUE(QDir().mkpath(m_home + QStringLiteral("/.node-manager/bin")));
        ASSERT_TRUE(QFile::link(script, m_program));
        ASSERT_TRUE(
            QFile::link(QStringLiteral("/usr/bin/node"), m_home + QStringLiteral("/.node-manager/bin/node")));
        QFile profile(m_home + QStringLiteral("/.profile"));
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write("export PATH=\"$HOME/.npm-global/bin:$HOME/.node-manager/bin:$PATH\"\n");
        profile.close();
        const std::optional<QProcessEnvironment> login = QCoro::waitFor(LoginEnvironment::read(
            m_processes, QStringLiteral("/bin/bash"), m_home, std::chrono::seconds(60)));
        ASSERT_TRUE(login);
        AgentPrograms::setLoginEnvironment(*login);
    }

    void TearDown() override { AgentPrograms::setLoginEnvironment({}); }

    // The application's environment: a PATH on which no node resolves.
    QProcessEnvironment application() const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin"));
        environment.insert(QStringLiteral("HOME"), m_home);
        return environment;
    }

    const QString m_program = m_home + QStringLiteral("/.npm-global/bin/claude");
};

TEST_F(NpmScriptAgent, IsReadyAndStartsWithNodeOnlyOnTheLoginPath)
{
    ASSERT_EQ(AgentPrograms::claude(m_home), m_program);
    KesBrainPicker::Desktop desktop = pickerDesktop(QStringLiteral("signed-in"));
    desktop.environment = application();
    desktop.statusTimeout = std::chrono::seconds(60);
    KesBrainPicker model(m_settings, desktop);
    QCoro::waitFor(model.refresh());
    // This release has no status command: it refuses the arguments, which is no reason it cannot run.
    EXPECT_EQ(model.status(KesBrainKind::claude), KesBrainStatus::ready)
        << model.problem(KesBrainKind::claude).toStdString();
    EXPECT_TRUE(model.problem(KesBrainKind::claude).isEmpty())
        << model.problem(KesBrainKind::claude).toStdString();
    EXPECT_TRUE(model.canStart());

    const ClaudeLaunchResult made = orchestratorLaunch(application());
    ASSERT_TRUE(std::holds_alternative<ClaudeLaunch>(made));
    const ClaudeLaunch& launch = std::get<ClaudeLaunch>(made);
    EXPECT_EQ(launch.binary, m_program);
    // Its own offline answer, run with the launch's environment: node resolved and ran the script.
    QProcess started;
    started.setProcessEnvironment(launch.environment);
    started.start(launch.binary, {QStringLiteral("--version")});
    ASSERT_TRUE(started.waitForFinished(60000));
    EXPECT_EQ(started.exitCode(), 0) << started.readAllStandardError().toStdString();
    EXPECT_EQ(started.readAllStandardOutput().trimmed(), QByteArray("1.0.100 (Claude Code)"));
}

TEST(AgentPickerStatus, OnlyAnExplicitSignOutNeedsASignIn)
{
    EXPECT_EQ(KesBrainPicker::parseClaudeAuth(R"({"loggedIn": false})"), KesBrainStatus::needsLogin);
    EXPECT_EQ(KesBrainPicker::parseClaudeAuth(R"({"loggedIn": true})"), KesBrainStatus::ready);
    EXPECT_EQ(KesBrainPicker::parseClaudeAuth(R"({"loggedIn": "false"})"), KesBrainStatus::ready);
    EXPECT_EQ(KesBrainPicker::parseClaudeAuth(R"([false])"), KesBrainStatus::ready);
    EXPECT_EQ(KesBrainPicker::parseClaudeAuth(""), KesBrainStatus::ready);
}

} // namespace

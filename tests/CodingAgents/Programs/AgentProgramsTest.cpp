#include "Services/CodingAgents/Programs/AgentPrograms.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Services/CodingAgents/Hooks/AgentHooksInstaller.h"
#include "Services/CodingAgents/Programs/LoginEnvironment.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// A start-up file of the test's home.
::testing::AssertionResult writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    }
    return ::testing::AssertionSuccess();
}

QProcessEnvironment environmentWith(const QString& name, const QString& value)
{
    QProcessEnvironment environment;
    environment.insert(name, value);
    return environment;
}

TEST(AgentLoginEnvironment, TheMarkedBlockGivesTheVariables)
{
    const char variables[] = "HOME=/home/u\0PATH=/home/u/.nvm/bin:/usr/bin\0NOTE=two\nlines\0\n";
    const std::optional<QProcessEnvironment> environment =
        LoginEnvironment::parse(QByteArray(variables, sizeof(variables) - 1));
    ASSERT_TRUE(environment);
    EXPECT_EQ(environment->value(QStringLiteral("PATH")), QStringLiteral("/home/u/.nvm/bin:/usr/bin"));
    EXPECT_EQ(environment->value(QStringLiteral("NOTE")), QStringLiteral("two\nlines"));
    EXPECT_EQ(environment->keys().size(), 3);
    EXPECT_FALSE(LoginEnvironment::parse(QByteArray()));
    EXPECT_FALSE(LoginEnvironment::parse("no variables\n"));
}

// Whatever the start-up files print before the environment, and the logout file after it, however
// much: the PATH they set is read.
TEST(AgentLoginEnvironment, ThePathIsReadWhateverTheStartUpFilesPrint)
{
    struct Case
    {
        const char* name;
        QByteArray profile;
        QByteArray logout;
    };
    const Case cases[] = {
        {"5 MB of lines", "yes 0123456789 | head -c 5242880\n", ""},
        {"5 MB on one line", "head -c 5242880 /dev/zero | tr '\\0' x\n", ""},
        {"a line left without its newline", "printf 'Добро пожаловать'\n", ""},
        {"the marker itself, then 5 MB after the environment",
         "echo KESTRO-LOGIN-ENVIRONMENT\necho PATH=/forged\n", "yes 0123456789 | head -c 5242880\n"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral(".bash_profile")),
                              item.profile + "export PATH=\"$HOME/bin:$PATH\"\n"));
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral(".bash_logout")), item.logout));
        LinuxChildProcessLauncher processes;
        const std::optional<QProcessEnvironment> login = QCoro::waitFor(LoginEnvironment::read(
            processes, QStringLiteral("/bin/bash"), home.path(), std::chrono::seconds(60)));
        ASSERT_TRUE(login);
        EXPECT_TRUE(login->value(QStringLiteral("PATH")).startsWith(home.filePath(QStringLiteral("bin:"))))
            << login->value(QStringLiteral("PATH")).toStdString();
    }
}

// The user's own shell as a login shell: its start-up file sets the PATH of a per-user npm prefix.
TEST(AgentLoginEnvironment, TheLoginShellsPathFindsTheAgent)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral(".profile")),
                          "echo Добро пожаловать\nexport PATH=\"$HOME/.npm-global/bin:$PATH\"\n"));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".npm-global/bin"))));
    QFile program(home.filePath(QStringLiteral(".npm-global/bin/claude")));
    ASSERT_TRUE(writeFile(program.fileName(), "#!/bin/sh\n"));
    ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    EXPECT_EQ(AgentPrograms::claude(home.path()), std::nullopt);
    LinuxChildProcessLauncher processes;
    const std::optional<QProcessEnvironment> login = QCoro::waitFor(LoginEnvironment::read(
        processes, QStringLiteral("/bin/bash"), home.path(), std::chrono::seconds(60)));
    ASSERT_TRUE(login);
    const QString path = login->value(QStringLiteral("PATH"));
    EXPECT_TRUE(path.startsWith(home.filePath(QStringLiteral(".npm-global/bin:")))) << path.toStdString();
    AgentPrograms::setLoginEnvironment(*login);
    EXPECT_EQ(AgentPrograms::claude(home.path()), program.fileName());
    AgentPrograms::setLoginEnvironment({});
}

TEST(AgentLoginEnvironment, AShellThatDoesNotAnswerInTimeGivesNothing)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral(".profile")), "sleep 600\n"));
    LinuxChildProcessLauncher processes;
    EXPECT_FALSE(QCoro::waitFor(LoginEnvironment::read(processes, QStringLiteral("/bin/bash"), home.path(),
                                                       std::chrono::milliseconds(300))));
}

// Whether the process has ended (a zombie nobody has reaped yet counts as ended).
bool hasEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

// Start-up files that leave a program running in the background, in the shell's group and in a
// session of its own (setsid), once with a shell that answers and once with one that does not in
// time: nothing of the shell's is left when the read is over.
TEST(AgentLoginEnvironment, NothingTheShellStartedOutlivesTheRead)
{
    struct Case
    {
        const char* name;
        QByteArray profile;
        bool answers;
    };
    // The program's own number as the system knows it (its /proc entry), wherever it runs.
    const auto leftover = [](const QByteArray& start) {
        return start +
               " sh -c 'read -r me rest < /proc/self/stat; echo $me > \"$HOME/left.pid\"; exec sleep 600' &\n"
               "while [ ! -s \"$HOME/left.pid\" ]; do sleep 0.01; done\n";
    };
    const Case cases[] = {
        {"a shell that answers", leftover(""), true},
        {"a shell that runs out of time", leftover("") + "sleep 600\n", false},
        {"a session of its own, a shell that answers", leftover("setsid"), true},
        {"a session of its own, a shell that runs out of time", leftover("setsid") + "sleep 600\n", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral(".profile")), item.profile));
        LinuxChildProcessLauncher processes;
        const std::optional<QProcessEnvironment> login = QCoro::waitFor(
            LoginEnvironment::read(processes, QStringLiteral("/bin/bash"), home.path(),
                                   item.answers ? std::chrono::seconds(60) : std::chrono::seconds(2)));
        EXPECT_EQ(login.has_value(), item.answers);
        QFile written(home.filePath(QStringLiteral("left.pid")));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const pid_t left = pid_t(written.readAll().trimmed().toInt());
        ASSERT_GT(left, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return hasEnded(left); }, 10000)) << "left running: " << left;
        if (!hasEnded(left)) {
            ::kill(left, SIGKILL);
        }
    }
}

// The last road, where the system offers neither a PID namespace nor a user service manager: the
// start-up files start five programs in sessions of their own (setsid), which leave the shell's
// tree; none of them outlives the read, whether the shell answers or runs out of time.
TEST(AgentLoginEnvironment, NoSessionOfItsOwnOutlivesTheReadWhereNothingContainsIt)
{
    const QByteArray profile =
        "for n in 1 2 3 4 5; do\n"
        "  setsid sh -c 'read -r me rest < /proc/self/stat; echo $me > \"$HOME/left.$0\"; exec sleep 600' $n "
        "&\n"
        "done\n"
        "for n in 1 2 3 4 5; do while [ ! -s \"$HOME/left.$n\" ]; do sleep 0.01; done; done\n";
    struct Case
    {
        const char* name;
        QByteArray profile;
        bool answers;
    };
    const Case cases[] = {
        {"a shell that answers", profile, true},
        {"a shell that runs out of time", profile + "sleep 600\n", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral(".profile")), item.profile));
        LinuxChildProcessLauncher processes{ChildContainment::Means{}};
        const std::optional<QProcessEnvironment> login = QCoro::waitFor(
            LoginEnvironment::read(processes, QStringLiteral("/bin/bash"), home.path(),
                                   item.answers ? std::chrono::seconds(60) : std::chrono::seconds(2)));
        EXPECT_EQ(login.has_value(), item.answers);
        QList<pid_t> left;
        for (int n = 1; n <= 5; ++n) {
            QFile written(home.filePath(QStringLiteral("left.%1").arg(n)));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << n;
            left.append(pid_t(written.readAll().trimmed().toInt()));
            ASSERT_GT(left.last(), 0);
        }
        for (const pid_t pid : std::as_const(left)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return hasEnded(pid); }, 10000)) << "left running: " << pid;
            if (!hasEnded(pid)) {
                ::kill(pid, SIGKILL);
            }
        }
    }
}

TEST(AgentPrograms, ClaudeIsLookedForInItsPlacesThenOnTheLoginPath)
{
    const QString home = QStringLiteral("/home/u");
    struct Case
    {
        QStringList present;
        QString loginPath;
        std::optional<QString> found;
    };
    const Case cases[] = {
        {{"/home/u/.nvm/v20/bin/claude"}, "/home/u/.nvm/v20/bin:/usr/bin", "/home/u/.nvm/v20/bin/claude"},
        // The fixed places come first.
        {{"/home/u/.nvm/v20/bin/claude", "/usr/local/bin/claude"},
         "/home/u/.nvm/v20/bin",
         "/usr/local/bin/claude"},
        // A relative folder of the PATH depends on where the application runs: never taken.
        {{"bin/claude"}, "bin:/usr/bin", std::nullopt},
        {{"/home/u/.npm/bin/claude"}, "", std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.loginPath.toStdString());
        const auto isExecutable = [&](const QString& path) { return item.present.contains(path); };
        EXPECT_EQ(AgentPrograms::claude(home, isExecutable, item.loginPath), item.found);
    }
}

// An agent's children find the application's helpers first, then the agent program's own folder
// and the login shell's PATH ahead of the application's inherited one: a script agent's node
// under a version manager wins over an older node of the system.
TEST(AgentPrograms, TheAgentsPathHoldsItsProgramsFolderAndTheLoginPath)
{
    const QString home = QStringLiteral("/home/u");
    struct Case
    {
        const char* name;
        std::optional<QString> program;
        QString login;
        QString path;
    };
    const Case cases[] = {
        {"neither", std::nullopt, {}, "/helpers:/tools:/home/u/.local/bin:/usr/local/bin:/usr/bin:/bin"},
        {"a program under nvm",
         "/home/u/.nvm/versions/node/v20/bin/claude",
         {},
         "/helpers:/tools:/home/u/.nvm/versions/node/v20/bin:/home/u/.local/bin:/usr/local/bin:/usr/bin:/"
         "bin"},
        {"a program in a place named anyway",
         "/home/u/.local/bin/claude",
         {},
         "/helpers:/tools:/home/u/.local/bin:/usr/local/bin:/usr/bin:/bin"},
        {"the login PATH", "/home/u/.local/bin/claude",
         "/home/u/.volta/bin:relative:/home/u/.local/bin:/usr/bin",
         "/helpers:/tools:/home/u/.local/bin:/usr/local/bin:/home/u/.volta/bin:/usr/bin:/usr/bin:/bin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AgentPrograms::searchPath(QStringLiteral("/helpers"), std::nullopt, home,
                                            QStringLiteral("/usr/bin:/bin"), QStringLiteral("/tools"),
                                            c.program, c.login),
                  c.path)
            << c.name;
    }
}

TEST(AgentPrograms, ClaudesConfigurationFolderFollowsClaudeConfigDir)
{
    const QString key = QStringLiteral("CLAUDE_CONFIG_DIR");
    struct Case
    {
        QProcessEnvironment application;
        QProcessEnvironment login;
        QString folder;
    };
    const Case cases[] = {
        {{}, {}, "/home/u/.claude"},
        {environmentWith(key, "/data/claude/"), environmentWith(key, "/login/claude"), "/data/claude"},
        {{}, environmentWith(key, "/login/claude"), "/login/claude"},
        {environmentWith(key, "relative"), {}, "/home/u/.claude"},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(AgentPrograms::claudeConfigDir(QStringLiteral("/home/u"), item.application, item.login),
                  item.folder);
    }
    // The hook setup edits the settings there, and the session logs are read there.
    EXPECT_EQ(
        AgentHooksInstaller(QStringLiteral("/home/u"), QStringLiteral("/k"), QStringLiteral("/data/claude"))
            .claudeFile(),
        QStringLiteral("/data/claude/settings.json"));
    EXPECT_EQ(AgentHooksInstaller(QStringLiteral("/home/u"), QStringLiteral("/k")).claudeFile(),
              QStringLiteral("/home/u/.claude/settings.json"));
    const QByteArray saved = qgetenv("CLAUDE_CONFIG_DIR");
    qputenv("CLAUDE_CONFIG_DIR", "/data/claude");
    EXPECT_EQ(AgentSessionWatcher::defaultRoot(), QStringLiteral("/data/claude/projects"));
    if (saved.isNull()) {
        qunsetenv("CLAUDE_CONFIG_DIR");
    } else {
        qputenv("CLAUDE_CONFIG_DIR", saved);
    }
}

} // namespace

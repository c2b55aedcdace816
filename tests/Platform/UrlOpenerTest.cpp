/*
 * Checks the rule that decides whether a URL may be opened, then two openers that apply it: an
 * in-memory fake and one that runs xdg-open as a child process. The desktop tests put a script of
 * that name first on PATH, let it write its arguments to a file, and read that file and the
 * openFinished signal. An open has two results: the return value says at once whether it was
 * accepted, and the signal later carries the URL and whether it really opened. Tests of the
 * desktop opener's verdict therefore run the event loop, through QSignalSpy::wait.
 */
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Linux/DesktopUrlOpener.h"
#include "Platform/Process/LinuxChildProcess.h"

#include "ScopedEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>

#include <gtest/gtest.h>

namespace {

// Exposes the rule every opener applies before launching anything.
class RuleProbe : public FakeUrlOpener
{
public:
    using UrlOpener::isAllowed;
};

struct RuleCase
{
    const char* url;
    QStringList allowed;
    bool expected;
};

const QStringList kWeb{QStringLiteral("https"), QStringLiteral("http")};

const RuleCase kRuleCases[] = {
    {"https://auth.example.com/login?x=1", kWeb, true},
    {"HTTPS://auth.example.com/", kWeb, true},
    {"https://auth.example.com/", {QStringLiteral("HTTPS")}, true},
    {"kestro://oauth/callback?code=abc", {QStringLiteral("kestro")}, true},
    {"http://auth.example.com/", {QStringLiteral("https")}, false},
    {"file:///etc/passwd", kWeb, false},
    {"javascript:alert(1)", kWeb, false},
    {"auth.example.com/login", kWeb, false},
    {"", kWeb, false},
    {"http://[::1", kWeb, false},
    {"https://auth.example.com/", {}, false},
};

TEST(UrlOpenerTest, OnlyValidUrlsOfAnAllowedSchemePassTheRule)
{
    for (const RuleCase& row : kRuleCases) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(RuleProbe::isAllowed(QUrl(QString::fromLatin1(row.url)), row.allowed), row.expected);
    }
}

TEST(UrlOpenerTest, FakeOpensWhatTheRuleAllowsAndRecordsItInOrder)
{
    FakeUrlOpener opener;
    const QUrl first(QStringLiteral("https://example.com/a"));
    const QUrl second(QStringLiteral("https://example.com/b"));

    EXPECT_TRUE(opener.open(first, kWeb));
    // A refused URL is not recorded, so the list checked below holds just the first and second.
    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("file:///etc/passwd")), kWeb));
    EXPECT_TRUE(opener.open(second, kWeb));

    EXPECT_EQ(opener.openedUrls(), (QList<QUrl>{first, second}));
}

TEST(UrlOpenerTest, FakeReportsADesktopThatDeclines)
{
    FakeUrlOpener opener;
    opener.setDesktopAccepts(false);

    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("https://example.com/")), kWeb));
    // The URL passed the rule and was offered to the desktop, so it is recorded although open
    // returned false.
    EXPECT_EQ(opener.openedUrls().size(), 1);
}

TEST(UrlOpenerTest, FakeGivesTheLaunchersLateVerdict)
{
    FakeUrlOpener opener;
    const QUrl url(QStringLiteral("https://example.com/"));
    QSignalSpy verdicts(&opener, &UrlOpener::openFinished);

    ASSERT_TRUE(opener.open(url, kWeb));
    // The verdict is emitted during this call, so the spy can be read without running the event
    // loop.
    opener.finishOpening(url, false);

    ASSERT_EQ(verdicts.size(), 1);
    EXPECT_EQ(verdicts.at(0).at(0).toUrl(), url);
    EXPECT_FALSE(verdicts.at(0).at(1).toBool());
}

// Longer than any launcher here takes to end, so that its exit status gives the verdict.
constexpr std::chrono::milliseconds kLongWait = std::chrono::seconds(60);

// The desktop opener runs "xdg-open" from PATH; here that is a script which records its arguments
// and then behaves as the test says.
class DesktopUrlOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bin.isValid());
        // The script puts this path between single quotes; a quote inside it would end the string
        // early and break the redirection.
        ASSERT_FALSE(m_bin.path().contains(QLatin1Char('\'')));
        // Prepending makes the test's script win the lookup while keeping the rest of PATH, which
        // the script needs to find commands such as sleep.
        m_environment.set("PATH", QFile::encodeName(m_bin.path()) + ':' + qgetenv("PATH"));
    }

    // The script's body after it has recorded its arguments.
    void installLauncher(const QString& then)
    {
        // printf repeats its format for each argument, so the file gets one line per argument.
        // arg() fills %1 and %2 and leaves %s alone.
        const QString script =
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n%2\n").arg(argumentsFile(), then);
        writeExecutable(script);
    }

    void writeExecutable(const QString& script)
    {
        QFile file(m_bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        // Closed before it is run: Linux refuses to execute a file that is still open for writing.
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString argumentsFile() const { return m_bin.filePath(QStringLiteral("arguments")); }

    QStringList recordedArguments() const
    {
        QFile file(argumentsFile());
        if (!file.open(QIODevice::ReadOnly)) {
            // A launcher that never ran and one that ran without arguments both give an empty list
            // here; to tell them apart, check whether the file exists.
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Members are destroyed in reverse order, so the process launcher goes first and the folder
    // holding the script last.
    QTemporaryDir m_bin;
    ScopedEnvironment m_environment;
    LinuxChildProcessLauncher m_processes;
};

TEST_F(DesktopUrlOpenerTest, RefusedUrlsNeverReachTheDesktop)
{
    installLauncher(QStringLiteral("exit 0"));
    DesktopUrlOpener opener(m_processes);
    QSignalSpy verdicts(&opener, &UrlOpener::openFinished);

    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("file:///etc/passwd")), {QStringLiteral("https")}));
    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("javascript:alert(1)")), {QStringLiteral("https")}));
    // Lets a verdict that was wrongly queued arrive before its absence is checked.
    QCoreApplication::processEvents();

    EXPECT_FALSE(QFile::exists(argumentsFile()));
    EXPECT_TRUE(verdicts.isEmpty());
}

TEST_F(DesktopUrlOpenerTest, AllowedUrlsAreHandedToTheDesktopUnchanged)
{
    installLauncher(QStringLiteral("exit 0"));
    DesktopUrlOpener opener(m_processes, kLongWait);
    QSignalSpy verdicts(&opener, &UrlOpener::openFinished);
    const QUrl url(QStringLiteral("https://auth.example.com/login?state=s&code_challenge=c%20d"));

    EXPECT_TRUE(opener.open(url, {QStringLiteral("https")}));

    ASSERT_TRUE(verdicts.wait(10000));
    const QStringList arguments = recordedArguments();
    // The ampersand in the query must not split the URL: it has to arrive whole, as a single
    // argument.
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_EQ(QUrl::fromEncoded(arguments.first().toLatin1(), QUrl::StrictMode), url);
}

// One launcher behaviour: the script's last command, how long the opener waits for it to end, and
// the verdict expected. In the last row the script sleeps 30 s but the opener waits 200 ms, and a
// launcher still running by then counts as opened. With kLongWait that row would get no verdict
// within the test's own 10 s limit.
struct LauncherCase
{
    const char* name;
    const char* then;
    std::chrono::milliseconds launchWait;
    bool opened;
};

// xdg-open ends with 3 when it finds no application and 4 when the application fails; when no
// desktop environment is recognised it runs the browser in the foreground and keeps running.
const LauncherCase kLauncherCases[] = {
    {"opened", "exit 0", kLongWait, true},
    {"no browser found", "exit 3", kLongWait, false},
    {"browser failed", "exit 4", kLongWait, false},
    {"still running as the browser", "exec sleep 30", std::chrono::milliseconds(200), true},
};

TEST_F(DesktopUrlOpenerTest, TheLaunchersExitStatusIsTheVerdictGivenAfterOpenReturned)
{
    const QUrl url(QStringLiteral("https://auth.example.com/auth?state=s"));
    for (const LauncherCase& row : kLauncherCases) {
        SCOPED_TRACE(row.name);
        installLauncher(QString::fromLatin1(row.then));
        DesktopUrlOpener opener(m_processes, row.launchWait);
        QSignalSpy verdicts(&opener, &UrlOpener::openFinished);

        ASSERT_TRUE(opener.open(url, {QStringLiteral("https")}));
        // The caller must have open's return value before the verdict arrives, so nothing may be
        // emitted from inside open.
        EXPECT_TRUE(verdicts.isEmpty());

        ASSERT_TRUE(verdicts.wait(10000));
        ASSERT_EQ(verdicts.size(), 1);
        EXPECT_EQ(verdicts.at(0).at(0).toUrl(), url);
        EXPECT_EQ(verdicts.at(0).at(1).toBool(), row.opened);
    }
}

TEST_F(DesktopUrlOpenerTest, ALauncherThatCannotStartIsAFailedOpen)
{
    // The script is executable and is found on PATH, but its interpreter does not exist, so the
    // failure comes when it is started and not when it is looked up. Hence open still returns true
    // and the signal brings the failure.
    writeExecutable(QStringLiteral("#!/nonexistent/interpreter\n"));
    DesktopUrlOpener opener(m_processes, kLongWait);
    QSignalSpy verdicts(&opener, &UrlOpener::openFinished);
    const QUrl url(QStringLiteral("https://auth.example.com/"));

    ASSERT_TRUE(opener.open(url, {QStringLiteral("https")}));
    EXPECT_TRUE(verdicts.isEmpty());

    ASSERT_TRUE(verdicts.wait(10000));
    EXPECT_FALSE(verdicts.at(0).at(1).toBool());
}

TEST_F(DesktopUrlOpenerTest, WithoutXdgOpenNothingIsOpened)
{
    // Replaces the PATH from SetUp with the temporary folder alone. No launcher was written there,
    // so the lookup itself fails and open returns false at once.
    m_environment.set("PATH", QFile::encodeName(m_bin.path()));
    DesktopUrlOpener opener(m_processes);

    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("https://auth.example.com/")), {QStringLiteral("https")}));
}

} // namespace

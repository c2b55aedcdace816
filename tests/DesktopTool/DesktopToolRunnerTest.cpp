#include "Services/DesktopTool/DesktopToolRunner.h"

#include "DesktopToolPeer.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QStringList kSessionStart = {QStringLiteral("session"), QStringLiteral("start"),
                                   QStringLiteral("--name"), QStringLiteral("kestro"),
                                   QStringLiteral("--cursor")};

class DesktopToolRunnerTest : public ::testing::Test
{
protected:
    DesktopToolRunner::Options options() const
    {
        // The long time limit and idle end keep a slow machine from cutting off a run or ending a
        // session halfway through a test. Tests about those limits change a copy.
        DesktopToolRunner::Options made;
        made.timeLimit = 20s;
        made.stopGrace = 200ms;
        made.idleEnd = 60s;
        return made;
    }
    QJsonObject call(DesktopToolRunner& runner, const QStringList& arguments)
    {
        // Waiting turns the event loop until the coroutine is done, so process signals and timers
        // are still handled meanwhile.
        return QCoro::waitFor(runner.call(arguments));
    }

    // Members are built in this order: the peer sets the environment before a test can start a
    // run, and settingsFolder has to exist before defaults asks it for a path. Runners are locals
    // of the tests, so they are gone before the defaults and launcher they were given.
    DesktopToolPeer peer{KESTRO_TEST_DESKTOP_TOOL};
    QTemporaryDir settingsFolder;
    UserDefaults defaults{settingsFolder.filePath(QStringLiteral("Kestro.conf"))};
    LinuxChildProcessLauncher processes;
};

TEST_F(DesktopToolRunnerTest, IsEnabledOnlyWithThePreferenceAndAnExecutableProgram)
{
    QTemporaryDir home;
    // A script by its content but created without the execute permission. It is copied further
    // down to make the bundled program.
    const QString plain = home.filePath(QStringLiteral("plain"));
    QFile file(plain);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    file.close();
    struct Case
    {
        const char* name;
        // No value means the key is absent, which is a different state from a stored false.
        std::optional<bool> preference;
        QString program;
        bool enabled;
    };
    // Just one row is enabled: the preference is on and the path is an executable file. The folder
    // row matters because folders usually carry the execute bit too, so permissions alone cannot
    // decide.
    const QList<Case> cases = {
        {"unset", std::nullopt, peer.program(), false},
        {"off", false, peer.program(), false},
        {"on, installed", true, peer.program(), true},
        {"on, missing", true, home.filePath(QStringLiteral("missing")), false},
        {"on, not executable", true, plain, false},
        {"on, a folder", true, home.path(), false},
    };
    for (const Case& c : cases) {
        if (c.preference) {
            defaults.setValue(QString::fromLatin1(DesktopToolRunner::kEnabledKey), *c.preference);
        } else {
            // Clears what an earlier case may have stored, since the cases share one set of
            // defaults.
            defaults.remove(QString::fromLatin1(DesktopToolRunner::kEnabledKey));
        }
        DesktopToolRunner runner(processes, defaults, c.program, options());
        EXPECT_EQ(runner.isEnabled(), c.enabled) << c.name;
    }
    // The application's own program in its helpers folder comes first; without one, the npm layout.
    EXPECT_TRUE(
        DesktopToolRunner::standardProgram(home.filePath(QStringLiteral("missing")))
            .endsWith(QStringLiteral("/.agent-desktop-cli/node_modules/agent-desktop/bin/agent-desktop")));
    // The folder exists here but holds no agent-desktop yet, so the answer is still the npm
    // layout.
    EXPECT_TRUE(
        DesktopToolRunner::standardProgram(home.path())
            .endsWith(QStringLiteral("/.agent-desktop-cli/node_modules/agent-desktop/bin/agent-desktop")));
    const QString bundled = home.filePath(QStringLiteral("agent-desktop"));
    QFile::copy(plain, bundled);
    // The copy takes over the permissions of the plain file, so it has to be made executable
    // before it can count as a program.
    QFile::setPermissions(bundled, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(DesktopToolRunner::standardProgram(home.path()), bundled);
}

TEST_F(DesktopToolRunnerTest, TheAnswerIsTheOneObjectPrintedAndAnythingElseIsBadOutput)
{
    struct Case
    {
        const char* name;
        QByteArray printed;
        QByteArray exitCode;
        QString code; // of the answer
        bool passedOn;
    };
    // FAILED in the rows with ok true is what code() gives for an object without an error; it does
    // not mean the run failed. The row with exit status 1 shows that a non-zero status does not
    // discard a valid object. Text before or after the object does, even when the object itself is
    // well formed.
    const QList<Case> cases = {
        {"object", R"({"ok":true,"data":{"tree":{"role":"window"}}})", "0", QStringLiteral("FAILED"), true},
        {"object with blanks around", "\n  {\"ok\":true}  \n\n", "0", QStringLiteral("FAILED"), true},
        {"failure with exit status 1", R"({"ok":false,"error":{"code":"WINDOW_NOT_FOUND"}})", "1",
         QStringLiteral("WINDOW_NOT_FOUND"), true},
        {"banner before the object", "agent-desktop v1\n{\"ok\":true}", "0", QStringLiteral("BAD_OUTPUT"),
         false},
        {"text after the object", "{\"ok\":true}\ndone\n", "0", QStringLiteral("BAD_OUTPUT"), false},
        {"two objects", "{\"ok\":true}{\"ok\":true}", "0", QStringLiteral("BAD_OUTPUT"), false},
        {"an array", "[{\"ok\":true}]", "0", QStringLiteral("BAD_OUTPUT"), false},
        {"nothing", "", "0", QStringLiteral("BAD_OUTPUT"), false},
    };
    // One runner serves all the cases, so a bad answer must not spoil the next run.
    DesktopToolRunner runner(processes, defaults, peer.program(), options());
    for (const Case& c : cases) {
        peer.put(QStringLiteral("snapshot.json"), c.printed);
        peer.put(QStringLiteral("snapshot.exit"), c.exitCode);
        const QJsonObject answer =
            call(runner, {QStringLiteral("snapshot"), QStringLiteral("--app"), QStringLiteral("gedit")});
        EXPECT_EQ(DesktopToolRunner::code(answer), c.code) << c.name;
        if (c.passedOn) {
            // Parsed objects are compared, so blanks around the printed text make no difference.
            EXPECT_EQ(answer, QJsonDocument::fromJson(c.printed).object()) << c.name;
        } else {
            // The whole object is compared, so nothing of the rejected output may be carried along
            // in the answer.
            EXPECT_EQ(answer, DesktopToolRunner::failure(QStringLiteral("BAD_OUTPUT"))) << c.name;
        }
    }
}

TEST_F(DesktopToolRunnerTest, CodeIsFailedUnlessTheErrorCarriesAStringCode)
{
    // An empty code would reach the actuator's answer as a failure without a code, which the
    // server's action result leaves out altogether.
    const QList<QPair<QByteArray, QString>> cases = {
        {R"({"ok":false})", QStringLiteral("FAILED")},
        {R"({"ok":false,"error":{"code":""}})", QStringLiteral("FAILED")},
        {R"({"ok":false,"error":"broken"})", QStringLiteral("FAILED")},
        {R"({"ok":false,"error":{"code":7}})", QStringLiteral("FAILED")},
        {R"({"ok":true,"error":{"code":"STALE_REF"}})", QStringLiteral("STALE_REF")},
    };
    // The last case has ok true and still gives its code: the error decides, whatever ok says.
    for (const auto& [json, code] : cases) {
        EXPECT_EQ(DesktopToolRunner::code(QJsonDocument::fromJson(json).object()), code) << json.constData();
    }
}

TEST_F(DesktopToolRunnerTest, AProgramThatCannotStartAnswersNotStarted)
{
    // Nothing is ever put in this folder, so the path names no file and the session start cannot
    // run either.
    QTemporaryDir empty;
    DesktopToolRunner runner(processes, defaults, empty.filePath(QStringLiteral("agent-desktop")), options());
    const QJsonObject answer = call(runner, {QStringLiteral("snapshot")});
    EXPECT_EQ(answer, DesktopToolRunner::failure(QStringLiteral("NOT_STARTED")));
    EXPECT_FALSE(runner.session());
}

TEST_F(DesktopToolRunnerTest, TheFirstCommandOpensTheSessionThatLaterCommandsCarry)
{
    DesktopToolRunner runner(processes, defaults, peer.program(), options());
    call(runner, {});
    call(runner, {QStringLiteral("snapshot"), QStringLiteral("--app"), QStringLiteral("gedit")});
    call(runner, {QStringLiteral("session"), QStringLiteral("list")});
    const QList<QJsonObject> calls = peer.calls();
    // Three commands make four runs, because the session start goes ahead of the first one.
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(peer.arguments(calls[0]), kSessionStart);
    // The start itself carries no session, as none exists yet.
    EXPECT_TRUE(calls[0].value(QLatin1String("session")).isNull());
    // With no session this gives an empty string, and the prefix check below fails instead of an
    // empty optional being read.
    const QString session = runner.session().value_or(QString());
    EXPECT_TRUE(session.startsWith(QLatin1String("s-")));
    // An empty argument list still runs, inside the session.
    EXPECT_EQ(peer.arguments(calls[1]), QStringList());
    EXPECT_EQ(calls[1].value(QLatin1String("session")).toString(), session);
    EXPECT_EQ(calls[2].value(QLatin1String("session")).toString(), session);
    // A session command opens nothing, yet carries the open session.
    EXPECT_EQ(peer.arguments(calls[3]), (QStringList{QStringLiteral("session"), QStringLiteral("list")}));
    EXPECT_EQ(calls[3].value(QLatin1String("session")).toString(), session);
}

TEST_F(DesktopToolRunnerTest, CommandsArrivingDuringAStartShareThatOneSession)
{
    // The start has to be still under way when the second and third commands arrive, or the test
    // would not show them sharing it.
    peer.put(QStringLiteral("session-start.mode"), "slow:300");
    DesktopToolRunner runner(processes, defaults, peer.program(), options());
    // A QCoro task runs at once up to its first suspension, so all three calls are made before the
    // event loop turns again. Waiting for them one after another then lets them finish in whatever
    // order they like.
    QCoro::Task<QJsonObject> first = runner.call({QStringLiteral("snapshot")});
    QCoro::Task<QJsonObject> second =
        runner.call({QStringLiteral("click"), QStringLiteral("--headed"), QStringLiteral("@e1")});
    QCoro::Task<QJsonObject> third = runner.call({QStringLiteral("press"), QStringLiteral("return")});
    QCoro::waitFor(first);
    QCoro::waitFor(second);
    QCoro::waitFor(third);
    EXPECT_EQ(peer.callsOf({QStringLiteral("session"), QStringLiteral("start")}).size(), 1);
    const QString session = runner.session().value_or(QString());
    ASSERT_FALSE(session.isEmpty());
    // Runs are looked up by command and not by position, since the order in which the waiting
    // commands go out is not part of the rule.
    for (const QString& command :
         {QStringLiteral("snapshot"), QStringLiteral("click"), QStringLiteral("press")}) {
        const QList<QJsonObject> runs = peer.callsOf({command});
        ASSERT_EQ(runs.size(), 1) << qPrintable(command);
        EXPECT_EQ(runs[0].value(QLatin1String("session")).toString(), session) << qPrintable(command);
    }
}

TEST_F(DesktopToolRunnerTest, AnIdleSessionIsEndedOnceAndTheNextCommandStartsAnother)
{
    DesktopToolRunner::Options quick = options();
    // Short enough for the session to end while the test waits for it.
    quick.idleEnd = 100ms;
    DesktopToolRunner runner(processes, defaults, peer.program(), quick);
    call(runner, {QStringLiteral("snapshot")});
    // On a busy machine the session may end while the command still runs: its value is the one
    // the command carried.
    const QString session =
        peer.callsOf({QStringLiteral("snapshot")}).value(0).value(QLatin1String("session")).toString();
    ASSERT_FALSE(session.isEmpty());
    // The end comes from the runner by itself, with no command asking for it, so the test keeps
    // the event loop turning and reads the log until the run shows up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !peer.callsOf({QStringLiteral("session"), QStringLiteral("end")}).isEmpty();
        },
        10000));
    // The session is already forgotten once its end is logged, so a new command cannot pick it up.
    EXPECT_FALSE(runner.session());
    const QList<QJsonObject> ends = peer.callsOf({QStringLiteral("session"), QStringLiteral("end")});
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(peer.arguments(ends[0]),
              (QStringList{QStringLiteral("session"), QStringLiteral("end"), session}));
    // The session to be ended is named as an argument; the run does not carry it as its own
    // session.
    EXPECT_TRUE(ends[0].value(QLatin1String("session")).isNull());

    call(runner, {QStringLiteral("snapshot")});
    // One start for the first command and one for this one.
    EXPECT_EQ(peer.callsOf({QStringLiteral("session"), QStringLiteral("start")}).size(), 2);
    const QJsonValue next =
        peer.callsOf({QStringLiteral("snapshot")}).value(1).value(QLatin1String("session"));
    // A null would turn into an empty string and pass the inequality below, so the type is checked
    // first.
    EXPECT_TRUE(next.isString());
    EXPECT_NE(next.toString(), session);
}

TEST_F(DesktopToolRunnerTest, AStartWithoutAValueLeavesNoSessionAndTheNextCommandTriesAgain)
{
    // The start reports success but names no session, which must count as having none.
    peer.put(QStringLiteral("session-start.json"), R"({"ok":true,"data":{}})");
    DesktopToolRunner runner(processes, defaults, peer.program(), options());
    call(runner, {QStringLiteral("snapshot")});
    call(runner, {QStringLiteral("snapshot")});
    EXPECT_FALSE(runner.session());
    // One start for each command: a start that gave nothing is not remembered.
    EXPECT_EQ(peer.callsOf({QStringLiteral("session"), QStringLiteral("start")}).size(), 2);
    for (const QJsonObject& run : peer.callsOf({QStringLiteral("snapshot")})) {
        // The commands are still run, just without a session.
        EXPECT_TRUE(run.value(QLatin1String("session")).isNull());
    }
}

TEST_F(DesktopToolRunnerTest, HungAndFloodingRunsAreEndedAndAnswered)
{
    struct Case
    {
        const char* name;
        QByteArray mode;
        QByteArray printed;
        QString code;
    };
    // A program can ignore SIGTERM but not SIGKILL, so the stubborn run needs more than a polite
    // request to end. None of the four prints an object, hence the same code for each.
    const QList<Case> cases = {
        {"prints nothing and hangs", "hang", "", QStringLiteral("BAD_OUTPUT")},
        {"ignores SIGTERM", "stubborn", "", QStringLiteral("BAD_OUTPUT")},
        {"floods its output", "huge:3000000", "", QStringLiteral("BAD_OUTPUT")},
        {"crashes", "crash", "", QStringLiteral("BAD_OUTPUT")},
    };
    DesktopToolRunner::Options limited = options();
    // The hanging runs would otherwise hold the test for the 20 s of options().
    limited.timeLimit = 400ms;
    // This is 1048576 bytes, well below the 3000000 given to the huge mode.
    limited.maxOutputBytes = 1024 * 1024;
    DesktopToolRunner runner(processes, defaults, peer.program(), limited);
    for (const Case& c : cases) {
        // The mode is set for snapshot alone; the session start keeps its usual behaviour.
        peer.put(QStringLiteral("snapshot.mode"), c.mode);
        // Removes the answer file, so that no object is left there for the run to print.
        if (c.printed.isEmpty()) {
            peer.drop(QStringLiteral("snapshot.json"));
        } else {
            peer.put(QStringLiteral("snapshot.json"), c.printed);
        }
        const QJsonObject answer = call(runner, {QStringLiteral("snapshot")});
        EXPECT_EQ(DesktopToolRunner::code(answer), c.code) << c.name;
    }

    // What a run printed before it hung is its answer; the limit leaves it ample time to print.
    DesktopToolRunner::Options patient = options();
    // A second runner is needed because the options are handed over on construction.
    patient.timeLimit = 3s;
    DesktopToolRunner waiting(processes, defaults, peer.program(), patient);
    peer.put(QStringLiteral("snapshot.mode"), "answer-then-hang");
    peer.put(QStringLiteral("snapshot.json"), R"({"ok":false,"error":{"code":"BUSY"}})");
    // BUSY can come only from the printed object, so a run that had to be ended is still judged by
    // its output.
    EXPECT_EQ(DesktopToolRunner::code(call(waiting, {QStringLiteral("snapshot")})), QStringLiteral("BUSY"));
}

} // namespace

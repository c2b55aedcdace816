/*
 * Runs real child processes through the Linux launcher and checks what they report: the lines of
 * both streams, the single ending, and which processes are left afterwards. Most tests build a
 * launch for a helper program whose arguments are actions such as exit:3 or hang, then gather the
 * child's signals in a ChildRun until a condition holds or 60 seconds pass. Signals arrive while
 * the event loop runs and not inside the start, so connecting after it misses nothing. Tests with
 * a grandchild learn its number from the output and follow it through /proc. Line splitting and
 * the bounded collecting of output are covered as well.
 */
#include "BuildTreePath.h"
#include "Platform/BoundedLineBuffer.h"
#include "Platform/Process/LinuxChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <csignal>

#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A reported line with the mark that it was cut. The comparison takes in both members, so a cut
// line does not match a whole one of the same text.
struct Line
{
    QByteArray text;
    bool cut = false;
    friend bool operator==(const Line&, const Line&) = default;
};

// GoogleTest finds this function through the namespace of Line and uses it in failure messages.
// Text stops at 40 bytes, so a mismatch on a line of 1000 bytes stays readable.
void PrintTo(const Line& line, std::ostream* out)
{
    *out << '"' << line.text.left(40).toStdString() << (line.text.size() > 40 ? "...\"" : "\"")
         << (line.cut ? " (cut)" : "");
}

struct LineCase
{
    const char* name;
    QList<QByteArray> chunks;
    // Counts the text without its line feed: "abcd\n" with a bound of 4 is still whole.
    qsizetype maxLineBytes;
    QList<Line> expected;
};

// Traced for "cut across chunks" with a bound of 4: "ab" is held, "cdef" fills the line to "abcd"
// and loses "ef", "gh" is dropped up to the line feed, and "next" starts afresh. The expected
// lines are therefore "abcd", cut, and "next", whole.
const LineCase kLineCases[] = {
    {"lines across chunks", {"ab", "c\nde\n", "f"}, 10, {{"abc"}, {"de"}, {"f"}}},
    {"empty lines are lines", {"\n\nx\n"}, 10, {{""}, {""}, {"x"}}},
    {"a line of exactly the bound is whole", {"abcd\n"}, 4, {{"abcd"}}},
    {"a longer line is cut and its rest dropped", {"abcdef\nok\n"}, 4, {{"abcd", true}, {"ok"}}},
    {"cut across chunks", {"ab", "cdef", "gh\nnext"}, 4, {{"abcd", true}, {"next"}}},
    {"a cut last line is reported once", {"abcdefgh"}, 4, {{"abcd", true}}},
    {"the bound reached in one chunk, passed in the next", {"abcd", "e\n"}, 4, {{"abcd", true}}},
};

TEST(BoundedLineBufferTest, SplitsLinesCutsLongOnesAndHoldsTheLastUntilTheEnd)
{
    for (const LineCase& row : kLineCases) {
        SCOPED_TRACE(row.name);
        BoundedLineBuffer buffer(row.maxLineBytes);
        QList<Line> lines;
        const auto keep = [&lines](const QByteArray& text, bool cut) { lines.append({text, cut}); };
        for (const QByteArray& chunk : row.chunks) {
            buffer.append(chunk, keep);
        }
        // Hands over a last line that had no line feed, such as the "f" of the first case. After a
        // closing line feed it must add nothing, and a cut last line must not come twice.
        buffer.finish(keep);
        EXPECT_EQ(lines, row.expected);
    }
}

// A started child with everything it reported.
struct ChildRun
{
    // A test can reset this alone to drop the handle and still look at what was gathered.
    std::unique_ptr<ChildProcess> child;
    QList<Line> output;
    QList<Line> error;
    std::optional<ChildExit> exit;
    // A count, not a flag, so that an ending reported twice shows up.
    int endings = 0;

    // Runs the event loop until the ending has come in. The 60 seconds only limit a run that
    // hangs; a normal one returns as soon as the condition holds.
    bool waitForExit()
    {
        return QTest::qWaitFor([this] { return exit.has_value(); }, 60000);
    }
    // Also stops waiting when the child has ended, instead of using up the whole time limit. The
    // size is therefore checked again afterwards, to tell enough lines from an early end.
    bool waitForOutput(qsizetype lines)
    {
        return QTest::qWaitFor([this, lines] { return output.size() >= lines || exit; }, 60000) &&
               output.size() >= lines;
    }
};

// A process that has ended counts as gone even while it waits for its reaper (PID 1 of a container
// may never reap it).
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        // No entry under /proc: the process has ended and been reaped.
        return true;
    }
    const QByteArray text = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or parentheses, so the
    // last closing one is searched for. The state letter follows it after one space, hence the
    // offset of 2.
    const qsizetype nameEnd = text.lastIndexOf(')');
    // Text without a closing parenthesis, such as an empty read, counts as gone too. Z is the
    // state of an ended process that is not yet reaped.
    return nameEnd < 0 || text.mid(nameEnd + 2, 1) == "Z";
}

// Needed for processes that are not children of this one: their end cannot be awaited directly,
// only observed.
bool waitUntilGone(qint64 pid)
{
    return QTest::qWaitFor([pid] { return processGone(pid); }, 60000);
}

// Gives 0 for a line of another form or without a number. Callers check for a number above 0
// before they use it, since kill() with 0 would signal the test's own process group.
qint64 grandchildIn(const Line& line)
{
    return line.text.startsWith("grandchild ") ? line.text.mid(11).toLongLong() : 0;
}

QString helper()
{
    return buildTreePath(KESTRO_TEST_CHILD);
}

// The helper carries out its arguments in the order given. The rest of the launch keeps its
// defaults, so the child gets no environment variables.
ChildProcessLaunch helperDoing(const QStringList& actions)
{
    ChildProcessLaunch launch;
    launch.program = helper();
    launch.arguments = actions;
    return launch;
}

class ChildProcessTest : public ::testing::Test
{
protected:
    std::unique_ptr<ChildRun> start(const ChildProcessLaunch& launch)
    {
        // The run lives on the heap because the handlers below keep its bare address, which stays
        // the same when the unique_ptr is returned.
        auto run = std::make_unique<ChildRun>();
        run->child = m_launcher.start(launch);
        ChildRun* raw = run.get();
        // The child is also the context object, so the connections end when it is destroyed.
        QObject::connect(raw->child.get(), &ChildProcess::lineRead, raw->child.get(),
                         [raw](ChildStream stream, const QByteArray& line, bool cut) {
                             (stream == ChildStream::Output ? raw->output : raw->error).append({line, cut});
                         });
        QObject::connect(raw->child.get(), &ChildProcess::finished, raw->child.get(),
                         [raw](const ChildExit& exit) {
                             raw->exit = exit;
                             ++raw->endings;
                         });
        return run;
    }

    LinuxChildProcessLauncher m_launcher;
};

// Both code and signal are compared for each kind of ending, and the one that does not apply is 0:
// exit:3 gives code 3 and signal 0, a timeout gives code 0 and SIGTERM.
struct EndingCase
{
    const char* name;
    ChildProcessLaunch launch;
    ChildExit::Kind kind;
    int code;
    int signal;
};

// Takes the launch by value and returns it, so that a table row can adjust one in place.
ChildProcessLaunch withTimeout(ChildProcessLaunch launch, std::chrono::milliseconds timeout)
{
    launch.timeout = timeout;
    return launch;
}

// A null path leaves PATH out of the child's environment altogether, which differs from setting it
// to an empty one.
ChildProcessLaunch named(const QString& program, const QString& path)
{
    ChildProcessLaunch launch;
    launch.program = program;
    if (!path.isNull()) {
        launch.environment.insert(QStringLiteral("PATH"), path);
    }
    return launch;
}

ChildProcessLaunch inFolder(ChildProcessLaunch launch, const QString& folder)
{
    launch.workingDirectory = folder;
    return launch;
}

TEST_F(ChildProcessTest, EveryEndingIsReportedOnceAsItsKindAfterStartReturned)
{
    using Kind = ChildExit::Kind;
    // Folder and name are taken apart so that the helper can be started by its bare name through
    // the PATH of the launch.
    const QString helperFolder = QFileInfo(helper()).absolutePath();
    const QString helperName = QFileInfo(helper()).fileName();
    // Only the PATH of the launch counts for a bare name: "sh" must fail to start even where the
    // test's own PATH would find it. A missing program or working folder is reported as an ending
    // as well, through the same signal.
    const EndingCase cases[] = {
        {"exits with 0", helperDoing({QStringLiteral("exit:0")}), Kind::Exited, 0, 0},
        {"exits with 3", helperDoing({QStringLiteral("exit:3")}), Kind::Exited, 3, 0},
        {"killed by SIGUSR1", helperDoing({QStringLiteral("crash:%1").arg(SIGUSR1)}), Kind::Signaled, 0,
         SIGUSR1},
        {"killed by SIGKILL", helperDoing({QStringLiteral("crash:%1").arg(SIGKILL)}), Kind::Signaled, 0,
         SIGKILL},
        {"a bare name found on the PATH given", named(helperName, helperFolder), Kind::Exited, 0, 0},
        {"a bare name looked up on no PATH at all, not the application's", named(QStringLiteral("sh"), {}),
         Kind::FailedToStart, 0, 0},
        {"a bare name missing from the PATH given", named(QStringLiteral("no-such-program"), helperFolder),
         Kind::FailedToStart, 0, 0},
        {"a path that does not exist", named(helperFolder + QStringLiteral("/no-such-program"), {}),
         Kind::FailedToStart, 0, 0},
        {"a working folder that does not exist",
         inFolder(helperDoing({}), helperFolder + QStringLiteral("/no-such-folder")), Kind::FailedToStart, 0,
         0},
        {"running past its timeout",
         withTimeout(helperDoing({QStringLiteral("hang")}), std::chrono::milliseconds(100)), Kind::TimedOut,
         0, SIGTERM},
    };
    for (const EndingCase& row : cases) {
        SCOPED_TRACE(row.name);
        const auto run = start(row.launch);
        // An ending reported inside the start would be lost, because the handlers are connected
        // only after it returns.
        EXPECT_FALSE(run->exit) << "reported inside start()";
        ASSERT_TRUE(run->waitForExit());
        EXPECT_EQ(run->exit->kind, row.kind) << qPrintable(run->exit->description());
        EXPECT_EQ(run->exit->code, row.code);
        EXPECT_EQ(run->exit->signal, row.signal);
        // A reason is given exactly when the start failed: the two sides are equal only if it is
        // filled for FailedToStart and empty for the other kinds.
        EXPECT_EQ(run->exit->reason.isEmpty(), row.kind != Kind::FailedToStart);
        EXPECT_FALSE(run->child->isRunning());
        EXPECT_EQ(run->child->processId(), 0);
        // One more turn of the event loop gives a second report, if one is queued, the chance to
        // arrive before the count is checked.
        QTest::qWait(0);
        EXPECT_EQ(run->endings, 1);
    }
}

TEST_F(ChildProcessTest, BothStreamsComeAsBoundedLinesWithThePartialLastOneAtTheEnd)
{
    ChildProcessLaunch launch = helperDoing(
        {QStringLiteral("out:first"), QStringLiteral("err:warning"), QStringLiteral("long:100000"),
         QStringLiteral("out:after"), QStringLiteral("err:second warning"), QStringLiteral("partial:tail")});
    // Of the line of 100000 bytes the first 1000 are kept and marked as cut. The next line,
    // "after", must come out whole, which shows that the rest was dropped up to the line feed.
    launch.maxLineBytes = 1000;
    const auto run = start(launch);
    ASSERT_TRUE(run->waitForExit());

    EXPECT_TRUE(run->exit->succeeded());
    // "tail" has no line feed and is handed over when the stream ends, before the exit is
    // reported.
    const QList<Line> output{{"first"}, {QByteArray(1000, 'x'), true}, {"after"}, {"tail"}};
    EXPECT_EQ(run->output, output);
    // The streams are compared separately. They are independent of each other, so no order between
    // an output line and an error line is expected.
    const QList<Line> error{{"warning"}, {"second warning"}};
    EXPECT_EQ(run->error, error);
}

TEST_F(ChildProcessTest, WhatIsWrittenReachesTheChildAndClosingTheInputEndsIt)
{
    const auto run = start(helperDoing({QStringLiteral("echo")}));
    run->child->write("one\n");
    ASSERT_TRUE(run->waitForOutput(1)) << "the first line came back before the input was closed";
    run->child->write("two\nthree");
    // Completes "three" in a write of its own: the child reads a stream, in which the borders
    // between writes do not show.
    run->child->write("\n");
    run->child->closeInput();
    // Written after the input was closed, so it must be dropped; the expected output has no
    // "never".
    run->child->write("never\n");
    ASSERT_TRUE(run->waitForExit());

    EXPECT_TRUE(run->exit->succeeded());
    const QList<Line> output{{"one"}, {"two"}, {"three"}, {"eof"}};
    EXPECT_EQ(run->output, output);
}

TEST_F(ChildProcessTest, TheChildGetsExactlyTheArgumentsEnvironmentAndFolderGiven)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Nothing of this may reach a shell.
    const QStringList arguments{QStringLiteral("$(touch %1/shell)").arg(folder.path()),
                                QStringLiteral("a b"),
                                QStringLiteral("'quoted'"),
                                QStringLiteral("*"),
                                QStringLiteral("; exit 7"),
                                QString()};
    // The helper answers with one line for the folder, two for the variables and one per argument,
    // which is where the 3 in the checks below comes from. The empty argument must give a line of
    // its own too.
    ChildProcessLaunch launch = helperDoing(
        QStringList{QStringLiteral("pwd"), QStringLiteral("env"), QStringLiteral("args")} + arguments);
    launch.workingDirectory = folder.path();
    launch.environment.insert(QStringLiteral("KESTRO_ONE"), QStringLiteral("1"));
    launch.environment.insert(QStringLiteral("KESTRO_TWO"), QStringLiteral("two words"));
    // Set only in this process. If the child inherited its environment, the variable would show up
    // as an extra line.
    qputenv("KESTRO_NOT_HANDED_ON", "secret");
    const auto run = start(launch);
    ASSERT_TRUE(run->waitForExit());
    qunsetenv("KESTRO_NOT_HANDED_ON");

    EXPECT_TRUE(run->exit->succeeded());
    ASSERT_EQ(run->output.size(), 3 + arguments.size());
    // Both paths are resolved first, since the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(QString::fromUtf8(run->output[0].text)).canonicalFilePath(),
              QFileInfo(folder.path()).canonicalFilePath());
    QStringList environment{QString::fromUtf8(run->output[1].text), QString::fromUtf8(run->output[2].text)};
    // The order of environment variables is not fixed, so both sides are compared sorted.
    environment.sort();
    EXPECT_EQ(environment,
              (QStringList{QStringLiteral("KESTRO_ONE=1"), QStringLiteral("KESTRO_TWO=two words")}));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        EXPECT_EQ(QString::fromUtf8(run->output[3 + i].text), arguments[i]);
    }
    // The first argument would create this entry if a shell had ever evaluated it.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("shell"))));

    // A launch that names no variables hands on none.
    const auto bare = start(helperDoing({QStringLiteral("env")}));
    ASSERT_TRUE(bare->waitForExit());
    EXPECT_TRUE(bare->exit->succeeded());
    EXPECT_EQ(bare->output, QList<Line>());
}

struct StopCase
{
    const char* name;
    QStringList actions;
    bool stopWholeGroup;
    int signal;
    bool grandchildSurvives;
};

// The signal is the one that ended the child itself: SIGKILL only where it sits out SIGTERM for
// the whole grace period. In the second row the child goes at the first signal, yet the stop must
// still end the grandchild that ignores it. In the third the group is left alone.
const StopCase kStopCases[] = {
    {"both ignore SIGTERM",
     {QStringLiteral("ignore-term"), QStringLiteral("grandchild"), QStringLiteral("hang")},
     true,
     SIGKILL,
     false},
    {"the child obeys SIGTERM, the grandchild ignores it",
     {QStringLiteral("grandchild"), QStringLiteral("hang")},
     true,
     SIGTERM,
     false},
    {"only the child is stopped",
     {QStringLiteral("grandchild"), QStringLiteral("hang")},
     false,
     SIGTERM,
     true},
};

TEST_F(ChildProcessTest, StopEndsTheChildAndWhatItStarted)
{
    for (const StopCase& row : kStopCases) {
        SCOPED_TRACE(row.name);
        ChildProcessLaunch launch = helperDoing(row.actions);
        // Short, because the first row has to wait it out in full before SIGKILL is sent.
        launch.stopGrace = std::chrono::milliseconds(200);
        launch.stopWholeGroup = row.stopWholeGroup;
        const auto run = start(launch);
        // The line with the grandchild's number shows that it exists and that actions before it,
        // such as ignore-term, are in effect. A stop sent earlier could miss both.
        ASSERT_TRUE(run->waitForOutput(1));
        const qint64 grandchild = grandchildIn(run->output[0]);
        ASSERT_GT(grandchild, 0);

        run->child->stop();
        // A repeated stop must not disturb the one under way: kind and signal below stay those of
        // a single stop.
        run->child->stop();
        ASSERT_TRUE(run->waitForExit());
        EXPECT_EQ(run->exit->kind, ChildExit::Kind::Stopped);
        EXPECT_EQ(run->exit->signal, row.signal);
        // The survivor has to be ended by the test itself. The wait below then confirms that kill,
        // while for the other rows it checks the stop.
        if (row.grandchildSurvives) {
            EXPECT_FALSE(processGone(grandchild));
            ::kill(pid_t(grandchild), SIGKILL);
        }
        EXPECT_TRUE(waitUntilGone(grandchild));
    }
}

TEST_F(ChildProcessTest, DroppingTheHandleKillsTheChildAndItsGroup)
{
    auto run = start(
        helperDoing({QStringLiteral("ignore-term"), QStringLiteral("grandchild"), QStringLiteral("hang")}));
    ASSERT_TRUE(run->waitForOutput(1));
    const qint64 grandchild = grandchildIn(run->output[0]);
    // Read before the handle is dropped, as there is nothing left to ask afterwards.
    const qint64 child = run->child->processId();
    ASSERT_GT(grandchild, 0);
    ASSERT_GT(child, 0);

    run->child.reset();
    // Checked without waiting: dropping the handle returns only once the child is gone. The
    // grandchild belongs to another parent, so its end may take a moment longer.
    EXPECT_TRUE(processGone(child)) << "killed and reaped before the handle was gone";
    EXPECT_TRUE(waitUntilGone(grandchild));
    // A dropped handle reports no ending.
    EXPECT_FALSE(run->exit);
}

// A child that ends by itself leaves what it started running, unless the launch asks for its
// group to end with it.
TEST_F(ChildProcessTest, AChildEndingByItselfTakesItsGroupAlongWhenAsked)
{
    for (const bool endGroup : {false, true}) {
        SCOPED_TRACE(endGroup ? "the group ends with it" : "the group stays");
        ChildProcessLaunch launch = helperDoing({QStringLiteral("grandchild")});
        // With false the grandchild must still run after the exit, and the test ends it; with true
        // it must vanish without help.
        launch.endGroupAtExit = endGroup;
        const auto run = start(launch);
        ASSERT_TRUE(run->waitForExit());
        EXPECT_EQ(run->exit->kind, ChildExit::Kind::Exited);
        ASSERT_FALSE(run->output.isEmpty());
        const qint64 grandchild = grandchildIn(run->output[0]);
        ASSERT_GT(grandchild, 0);
        if (!endGroup) {
            EXPECT_FALSE(processGone(grandchild));
            ::kill(pid_t(grandchild), SIGKILL);
        }
        EXPECT_TRUE(waitUntilGone(grandchild));
    }
}

// A child in a session of its own leads it and has no controlling terminal.
TEST_F(ChildProcessTest, AChildInASessionOfItsOwnHasNoTerminal)
{
    // The shell reads its own stat entry with the built-in read, so the entry describes the shell
    // and not a program it started. The output is its number, a space and then that entry.
    ChildProcessLaunch launch;
    launch.program = QStringLiteral("/bin/sh");
    launch.arguments = {QStringLiteral("-c"),
                        QStringLiteral("read -r line < /proc/$$/stat; echo \"$$ $line\"")};
    launch.ownSession = true;
    const auto run = start(launch);
    ASSERT_TRUE(run->waitForExit());
    ASSERT_EQ(run->output.size(), 1);
    const QByteArray text = run->output[0].text;
    const QByteArray pid = text.left(text.indexOf(' '));
    // After the command's name: state, parent, group, session, terminal.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Guards the indexes below: the fields wanted go up to 4.
    ASSERT_GE(fields.size(), 5);
    EXPECT_EQ(fields[2], pid) << "its own group";
    EXPECT_EQ(fields[3], pid) << "its own session";
    EXPECT_EQ(fields[4], QByteArray("0")) << "no controlling terminal";
}

// A contained child takes along what it started even once that left its group or its session: in
// a PID namespace of its own where the system allows one (as the child's own user, seen as itself),
// else through its keeper, to which what left its session (started with setsid) is handed back. What is left
// is written down by its number as the system knows it (its /proc entry).
TEST_F(ChildProcessTest, AContainedChildTakesAlongWhatItStarted)
{
    using Means = std::optional<ChildContainment::Means>;
    // The built-in read makes /proc/self the inner shell, and exec turns that same process into
    // the sleep, so the number written stays right. Inside a namespace $$ would give a number that
    // means nothing outside. "$0" is the path that the launch appends after this text.
    const QByteArray leaveBehind =
        "sh -c 'read -r me rest < /proc/self/stat; echo $me > \"$0\"; exec sleep 600' ";
    struct Case
    {
        const char* name;
        // None: what this system offers.
        Means means;
        QByteArray start;
    };
    // setsid opens a new session, and set -m makes the shell put a background job in a group of
    // its own. Either way a signal to the child's group would not reach the sleep, so containment
    // has to.
    const Case cases[] = {
        {"a session of its own, in a namespace", std::nullopt, "setsid " + leaveBehind},
        {"a group of its own, in a namespace", std::nullopt, "set -m; " + leaveBehind},
        {"a group of its own, kept in nothing", ChildContainment::Means{}, "set -m; " + leaveBehind},
        {"a session of its own, kept in nothing", ChildContainment::Means{}, "setsid " + leaveBehind},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString written = folder.filePath(QStringLiteral("left"));
        ChildProcessLaunch launch;
        launch.program = QStringLiteral("/bin/bash");
        // The process is started in the background, and the loop holds the child back until its
        // number is written, so the child cannot end first. After "-c" and the command, "bash"
        // becomes $0 and the path $1. The only output is that of id.
        launch.arguments = {
            QStringLiteral("-c"),
            QString::fromUtf8(row.start + "\"$1\" & while [ ! -s \"$1\" ]; do sleep 0.01; done; id -u"),
            QStringLiteral("bash"), written};
        launch.ownSession = true;
        launch.contained = true;
        // An empty Means passed in turns off what the system offers and so forces the other way of
        // containing; without one the launcher uses what it finds.
        LinuxChildProcessLauncher launcher =
            row.means ? LinuxChildProcessLauncher(*row.means) : LinuxChildProcessLauncher();
        const CollectedOutput done = QCoro::waitFor(launcher.run(launch, 1024));
        EXPECT_EQ(done.exit, ChildExit::exited(0)) << qPrintable(done.exit.description());
        EXPECT_EQ(done.output, QByteArray::number(::getuid()) + '\n') << "the child sees its own user";
        QFile left(written);
        ASSERT_TRUE(left.open(QIODevice::ReadOnly));
        const qint64 pid = left.readAll().trimmed().toLongLong();
        ASSERT_GT(pid, 0);
        // EXPECT and not ASSERT, so that a failure still goes on to the kill below and leaves no
        // sleep running.
        EXPECT_TRUE(waitUntilGone(pid)) << "left running: " << pid;
        ::kill(pid_t(pid), SIGKILL);
    }
}

// An interrupt reaches the child and what it started; the child decides how to end.
TEST_F(ChildProcessTest, AnInterruptReachesTheWholeGroup)
{
    auto run = start(helperDoing({QStringLiteral("grandchild"), QStringLiteral("hang")}));
    ASSERT_TRUE(run->waitForOutput(1));
    const qint64 grandchild = grandchildIn(run->output[0]);
    ASSERT_GT(grandchild, 0);
    run->child->interrupt();
    ASSERT_TRUE(run->waitForExit());
    // Signaled and not Stopped: an interrupt is passed on like any signal and does not count as a
    // stop asked for through the handle.
    EXPECT_EQ(run->exit->kind, ChildExit::Kind::Signaled);
    EXPECT_EQ(run->exit->signal, SIGINT);
    EXPECT_TRUE(waitUntilGone(grandchild));
    run->child->interrupt(); // ended: nothing happens
    EXPECT_EQ(run->endings, 1);
}

// The middle process starts its own child through the process layer and is then killed outright,
// with no chance to clean up: the kernel's parent-death signal must take its child along.
TEST_F(ChildProcessTest, AChildDoesNotOutliveItsParent)
{
    // The child of this run is the middle process; the number it prints is that of the process it
    // started itself.
    const auto run = start(helperDoing({QStringLiteral("launch")}));
    ASSERT_TRUE(run->waitForOutput(1));
    const qint64 grandchild = grandchildIn(run->output[0]);
    ASSERT_GT(grandchild, 0);
    // Makes sure the grandchild was alive beforehand, or its absence at the end would prove
    // nothing.
    ASSERT_FALSE(processGone(grandchild));

    ::kill(pid_t(run->child->processId()), SIGKILL);
    ASSERT_TRUE(run->waitForExit());
    EXPECT_EQ(run->exit->kind, ChildExit::Kind::Signaled);
    EXPECT_EQ(run->exit->signal, SIGKILL);
    EXPECT_TRUE(waitUntilGone(grandchild));
}

// An application started for the user is not ours to end: it runs in a session of its own, is
// not this process's child, and goes on after its handle is gone.
TEST_F(ChildProcessTest, ADetachedChildRunsOnItsOwnAfterItsHandleIsGone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString facts = dir.filePath(QStringLiteral("facts"));
    ChildProcessLaunch launch = named(QStringLiteral("/bin/sh"), QString());
    // The shell writes its number, its parent and its session under a temporary name and then
    // renames it, so the test never sees a half-written result. exec keeps the number when the
    // shell becomes the sleep.
    launch.arguments = {
        QStringLiteral("-c"),
        QStringLiteral("echo $$ $(ps -o ppid= -o sid= -p $$) > \"$0.tmp\" && mv \"$0.tmp\" \"$0\" && "
                       "exec sleep 60"),
        facts};
    // The script needs ps and mv from the PATH, and a launch hands on no variables unless they are
    // set.
    launch.environment = QProcessEnvironment::systemEnvironment();
    launch.detached = true;
    auto run = start(launch);
    // For a detached launch the ending comes while the application is still running, as the check
    // on its number further down shows.
    ASSERT_TRUE(run->waitForExit());
    EXPECT_EQ(run->exit->kind, ChildExit::Kind::Exited);
    EXPECT_EQ(run->endings, 1);
    // The report of the ending does not wait for the script, so its result may appear later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(facts); }, 60000));
    QFile file(facts);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    ASSERT_EQ(fields.size(), 3);
    const qint64 pid = fields[0].toLongLong();
    EXPECT_NE(fields[1].toLongLong(), qint64(::getpid()));
    EXPECT_NE(fields[2].toLongLong(), qint64(::getsid(0)));

    // Neither stop, interrupt nor dropping the handle may touch the application.
    run->child->stop();
    run->child->interrupt();
    run->child.reset();
    // That nothing happens cannot be waited for, so a signal sent by mistake gets a moment to take
    // effect.
    QTest::qWait(200);
    EXPECT_FALSE(processGone(pid));
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(waitUntilGone(pid));
}

struct CollectCase
{
    const char* name;
    QStringList actions;
    // Line feeds count here: "abc\n" needs 4 bytes, so it fits a bound of 4 and overflows one of
    // 3.
    qsizetype maxOutputBytes;
    QByteArray output;
    bool overflowed;
    ChildExit::Kind kind;
};

TEST_F(ChildProcessTest, RunCollectsTheOutputUpToItsBoundAndStopsAChildThatPrintsMore)
{
    using Kind = ChildExit::Kind;
    // An unfinished last line gets a line feed too: "partial:two" becomes "two\n". Past the bound
    // the output is empty, not shortened. The rows that overflow end in a hang, so they return
    // only because run stops the child; the flood adds up to 200 times 11, or 2200 bytes, against
    // a bound of 1000.
    const CollectCase cases[] = {
        {"the lines with their line feeds, standard error left out",
         {QStringLiteral("out:one"), QStringLiteral("err:warning"), QStringLiteral("partial:two")},
         100,
         "one\ntwo\n",
         false,
         Kind::Exited},
        {"output of exactly the bound", {QStringLiteral("out:abc")}, 4, "abc\n", false, Kind::Exited},
        {"one byte past the bound, then a hang",
         {QStringLiteral("out:abc"), QStringLiteral("hang")},
         3,
         "",
         true,
         Kind::Stopped},
        {"a line longer than the bound, then a hang",
         {QStringLiteral("long:100000"), QStringLiteral("hang")},
         1000,
         "",
         true,
         Kind::Stopped},
        {"a flood of short lines, then a hang",
         QStringList(200, QStringLiteral("out:0123456789")) + QStringList{QStringLiteral("hang")}, 1000, "",
         true, Kind::Stopped},
    };
    for (const CollectCase& row : cases) {
        SCOPED_TRACE(row.name);
        const CollectedOutput done =
            QCoro::waitFor(m_launcher.run(helperDoing(row.actions), row.maxOutputBytes));
        EXPECT_EQ(done.exit.kind, row.kind) << qPrintable(done.exit.description());
        EXPECT_EQ(done.output, row.output);
        EXPECT_EQ(done.overflowed, row.overflowed);
    }

    // A failed start comes back as a result like the others, and does not count as an overflow.
    const CollectedOutput missing =
        QCoro::waitFor(m_launcher.run(named(QStringLiteral("/no/such/program"), {}), 100));
    EXPECT_EQ(missing.exit.kind, Kind::FailedToStart);
    EXPECT_FALSE(missing.overflowed);
}

// Only the last marked block of what a child prints is kept; what it prints around it, however
// long, is passed over.
TEST_F(ChildProcessTest, RunForBlockKeepsOnlyTheMarkedBlock)
{
    using Kind = ChildExit::Kind;
    const QString begin = QStringLiteral("out:BEGIN");
    const QString end = QStringLiteral("out:END");
    // The bound applies to the block alone: the second row prints far more than 100 bytes around
    // it and still succeeds. A later block replaces an earlier one, and a block without its end
    // gives nothing. In the last row the 10 digits already exceed 8, so the child is stopped
    // without waiting for the end mark.
    const CollectCase cases[] = {
        {"the block among other lines",
         {QStringLiteral("out:before"), begin, QStringLiteral("out:one"), QStringLiteral("out:two"), end,
          QStringLiteral("out:after")},
         100,
         "one\ntwo\n",
         false,
         Kind::Exited},
        {"long lines and a flood around it, past the bound",
         QStringList{QStringLiteral("long:100000")} + QStringList(200, QStringLiteral("out:0123456789")) +
             QStringList{begin, QStringLiteral("out:one"), end, QStringLiteral("long:100000")},
         100, "one\n", false, Kind::Exited},
        {"the last of two blocks",
         {begin, QStringLiteral("out:old"), end, begin, QStringLiteral("out:new"), end},
         100,
         "new\n",
         false,
         Kind::Exited},
        {"a block never ended", {begin, QStringLiteral("out:one")}, 100, "", false, Kind::Exited},
        {"no block", {QStringLiteral("out:one")}, 100, "", false, Kind::Exited},
        {"a block past the bound, then a hang",
         {begin, QStringLiteral("out:0123456789"), QStringLiteral("hang")},
         8,
         "",
         true,
         Kind::Stopped},
    };
    for (const CollectCase& row : cases) {
        SCOPED_TRACE(row.name);
        const CollectedOutput done = QCoro::waitFor(
            m_launcher.runForBlock(helperDoing(row.actions), {"BEGIN", "END"}, row.maxOutputBytes));
        EXPECT_EQ(done.exit.kind, row.kind) << qPrintable(done.exit.description());
        EXPECT_EQ(done.output, row.output);
        // Tells an empty result because of the bound from one where no finished block was found.
        EXPECT_EQ(done.overflowed, row.overflowed);
    }
}

} // namespace

/*
 * Runs ProcProcessTable on made-up /proc trees in temporary folders and on the machine's own
 * /proc. The made-up trees hold stat, children and environ files in the kernel's layout, so names,
 * terminals and owners can be chosen that real processes would rarely show. An inotify watch, set
 * once a tree is written and before the table reads it, tells which process folders had a file
 * opened. Real children and this process itself then show that the parsing also fits what the
 * kernel writes.
 */
#include "Platform/Linux/ProcProcessTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <csignal>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Parent and children are given separately and nothing ties them together, so a case sets both
// sides itself: the kernel's pid 2 lists "3 4 5", and each of those names 2 as its parent.
struct FakeProcess
{
    qint32 pid;
    qint32 ppid;
    QString name;
    // The pids the kernel lists as the main thread's children.
    QString children;
};

// QFile does not create folders, so the path to the file is made first. A failed ASSERT leaves
// only this function: the test is marked as failed but its caller goes on.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A /proc of the given processes, each with the start of a real stat line and its main thread's
// list of children.
void writeTable(const QString& root, const QList<FakeProcess>& processes)
{
    for (const FakeProcess& process : processes) {
        const QString folder = root + QLatin1Char('/') + QString::number(process.pid);
        // For the shell with pid 300 the line starts "300 (bash) S 1 1 1 0 -1": pid, name, state,
        // parent, group, session, terminal and the group in front.
        write(folder + QStringLiteral("/stat"), QStringLiteral("%1 (%2) S %3 1 1 0 -1 4194560 0 0 0 0 0 0\n")
                                                    .arg(process.pid)
                                                    .arg(process.name)
                                                    .arg(process.ppid)
                                                    .toUtf8());
        write(folder + QStringLiteral("/task/%1/children").arg(process.pid), process.children.toUtf8());
    }
    // A folder whose name is not a number, as the real /proc also has; it must not become a row.
    write(root + QStringLiteral("/self/stat"), "not a process");
}

// The files opened under each process's folder while it watches, by pid.
class Opens
{
public:
    // IN_NONBLOCK makes a read return at once when no event is waiting; without it opened() would
    // hang after the last one.
    Opens(const QString& root, const QList<FakeProcess>& processes) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        for (const FakeProcess& process : processes) {
            const QByteArray folder =
                QFile::encodeName(root + QLatin1Char('/') + QString::number(process.pid));
            // A watch covers the folder's direct entries only. Opening 3/stat is reported, while
            // opening the deeper 3/task/3/children is not.
            m_watches[inotify_add_watch(m_fd, folder.constData(), IN_OPEN)] = process.pid;
        }
    }
    ~Opens() { ::close(m_fd); }

    // Reading takes the events out of the queue, so a second call would report only what was
    // opened since the first.
    std::set<qint32> opened() const
    {
        std::set<qint32> pids;
        // The bytes are read in place as inotify_event, so the buffer needs that type's alignment.
        alignas(inotify_event) char buffer[8192];
        ssize_t length = 0;
        // Once the queue is empty the read fails with -1, which ends the loop.
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                pids.insert(m_watches.at(event->wd));
                // Events differ in length: a fixed head of 16 bytes, then len bytes of padded file
                // name. For "stat" len is 16, so the next event starts 32 bytes on.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return pids;
    }

private:
    int m_fd;
    // From the watch descriptor that an event carries to the pid whose folder it watches.
    std::map<int, qint32> m_watches;
};

// A set makes the comparison independent of the order in which the table lists its rows.
std::set<qint32> pidsOf(const QList<ProcessRow>& rows)
{
    std::set<qint32> pids;
    for (const ProcessRow& row : rows) {
        pids.insert(row.pid);
    }
    return pids;
}

TEST(ProcProcessTableTest, TheKernelsOwnThreadsAreLeftOutWithoutReadingTheirRows)
{
    const FakeProcess init{1, 0, QStringLiteral("systemd"), QStringLiteral("300 ")};
    const FakeProcess shell{300, 1, QStringLiteral("bash"), QStringLiteral("301 ")};
    const FakeProcess agent{301, 300, QStringLiteral("claude"), {}};
    struct Case
    {
        const char* name;
        QList<FakeProcess> processes;
        std::set<qint32> rows;
        // Threads that must be skipped without opening their stat, not dropped after reading it.
        // Pid 2 is not listed here although it gets no row: its own line may be read to find out
        // what it is.
        std::set<qint32> neverOpened;
    };
    const QList<Case> cases{
        {"the kernel's thread starter and its threads",
         {init,
          {2, 0, QStringLiteral("kthreadd"), QStringLiteral("3 4 5")},
          {3, 2, QStringLiteral("rcu_gp"), {}},
          {4, 2, QStringLiteral("kworker/0:0-events"), {}},
          {5, 2, QStringLiteral("ksoftirqd/0"), {}},
          shell,
          agent},
         {1, 300, 301},
         {3, 4, 5}},
        // In a namespace of its own the second process is a program: nothing is left out.
        {"a program with pid 2",
         {init,
          {2, 1, QStringLiteral("bash"), QStringLiteral("3")},
          {3, 2, QStringLiteral("sleep"), {}},
          shell,
          agent},
         {1, 2, 3, 300, 301},
         {}},
        // A program named like the starter but started by another is not the kernel's.
        {"a kthreadd that is not the kernel's",
         {init, {2, 1, QStringLiteral("kthreadd"), QStringLiteral("3")}, {3, 2, QStringLiteral("sleep"), {}}},
         {1, 2, 3},
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir root;
        writeTable(root.path(), test.processes);
        // Set up after writeTable, whose own opens would otherwise be counted, and before rows(),
        // whose opens are the ones wanted.
        const Opens opens(root.path(), test.processes);
        EXPECT_EQ(pidsOf(ProcProcessTable(root.path()).rows()), test.rows);
        const std::set<qint32> opened = opens.opened();
        for (const qint32 pid : test.neverOpened) {
            EXPECT_FALSE(opened.contains(pid)) << "read the row of kernel thread " << pid;
        }
    }
}

// The machine's own table: this process and its parent are there; the kernel's threads that were
// running before it was read are not.
TEST(ProcProcessTableTest, TheMachinesTableHasThisProgramAndNoKernelThread)
{
    QFile starter(QStringLiteral("/proc/2/stat"));
    // The name alone would not do, since a program can be called kthreadd too; parent 0 marks the
    // one the kernel started.
    if (!starter.open(QIODevice::ReadOnly) || !starter.readAll().startsWith("2 (kthreadd) S 0 ")) {
        GTEST_SKIP() << "no kernel threads in this process namespace";
    }
    QFile children(QStringLiteral("/proc/2/task/2/children"));
    ASSERT_TRUE(children.open(QIODevice::ReadOnly));
    std::set<qint32> kernelThreads{2};
    for (const QByteArray& pid : children.readAll().split(' ')) {
        // The list ends in a space, so split gives an empty last piece, which toInt would turn
        // into pid 0.
        if (!pid.trimmed().isEmpty()) {
            kernelThreads.insert(pid.trimmed().toInt());
        }
    }
    // With pid 2 alone in the set, the loop at the end would say nothing about the threads it
    // started.
    ASSERT_GT(kernelThreads.size(), 1U);

    const QList<ProcessRow> rows = ProcProcessTable().rows();
    const qint32 self = qint32(QCoreApplication::applicationPid());
    const auto own =
        std::find_if(rows.begin(), rows.end(), [self](const ProcessRow& row) { return row.pid == self; });
    ASSERT_NE(own, rows.end());
    EXPECT_EQ(own->ppid, qint32(::getppid()));
    for (const ProcessRow& row : rows) {
        EXPECT_FALSE(kernelThreads.contains(row.pid)) << row.name.toStdString();
    }
}

// A process's state, group, controlling terminal and the group in front on it, from its stat line
// whatever its name holds; a stopped child reads stopped.
TEST(ProcProcessTableTest, AProcessRowTellsItsStateAndTerminal)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The name holds brackets and spaces, so it ends at the last closing bracket: "a) (b) c".
    // After it come state T, parent 399, group 400, session 400, terminal 34817 and front group
    // 412. The terminal is 136 * 256 + 1, major 136 and minor 1, hence /dev/pts/1.
    write(root.filePath(QStringLiteral("400/stat")),
          "400 (a) (b) c) T 399 400 400 34817 412 4194560 0 0 0 0 0 0\n");
    // Terminal 0 with front group -1 is how the kernel writes a process that has no controlling
    // terminal.
    write(root.filePath(QStringLiteral("401/stat")), "401 (bash) S 399 401 401 0 -1 4194560 0 0 0 0 0 0\n");
    ProcProcessTable table(root.path());

    const std::optional<ProcessRow> stopped = table.row(400);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->name, QStringLiteral("a) (b) c"));
    EXPECT_EQ(stopped->ppid, 399);
    EXPECT_EQ(stopped->state, 'T');
    EXPECT_FALSE(stopped->isRunning());
    EXPECT_EQ(stopped->processGroup, 400);
    EXPECT_EQ(terminalDevicePath(stopped->terminal), QStringLiteral("/dev/pts/1"));
    EXPECT_EQ(stopped->terminalGroup, 412);
    // Its group is 400 while 412 is in front on the terminal.
    EXPECT_FALSE(stopped->holdsItsTerminal());
    const std::optional<ProcessRow> detached = table.row(401);
    ASSERT_TRUE(detached);
    EXPECT_TRUE(detached->isRunning());
    EXPECT_EQ(detached->terminal, 0U);
    EXPECT_FALSE(detached->holdsItsTerminal());
    EXPECT_FALSE(table.row(402));

    // The kernel's encoding: minor bits 0-7 and 20-31, major bits 8-19.
    EXPECT_EQ(terminalDevicePath((136U << 8) | (300U & 0xff) | ((300U >> 8) << 20)),
              QStringLiteral("/dev/pts/300"));
    // Each major from 136 on covers 256 terminals, so major 137 with minor 5 is 256 + 5 = 261.
    EXPECT_EQ(terminalDevicePath((137U << 8) | 5U), QStringLiteral("/dev/pts/261"));
    EXPECT_EQ(terminalDevicePath((4U << 8) | 2U), QStringLiteral("/dev/tty2"));
    // A device that is neither a pseudo terminal nor a numbered console gives an empty path.
    EXPECT_EQ(terminalDevicePath((5U << 8) | 1U), QString());

    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGSTOP), 0);
    ProcProcessTable machine;
    // The signal is sent at once but the state may change a little later, so the row is read again
    // and again for up to 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<ProcessRow> row = machine.row(qint32(child.processId()));
            return row && row->state == 'T';
        },
        10000));
    // SIGKILL also ends a stopped process; a SIGTERM would stay pending until it was continued.
    child.kill();
    child.waitForFinished();
}

// The named variables of a process's environment, and nothing of another user's process (its
// folder is someone else's) nor of one that is gone; a real child's are what it was started with.
TEST(ProcProcessTableTest, TheEnvironmentIsReadOnlyFromThisUsersProcesses)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // QByteArrayLiteral keeps the zero bytes between the entries, where a plain C string would end
    // at the first. NOEQUALS has no value to give, and WINDOWIDX only starts like a wanted name.
    const QByteArray environment =
        QByteArrayLiteral("LANG=C\0WINDOWID=77\0TMUX_PANE=%1\0NOEQUALS\0WINDOWIDX=9\0");
    write(root.filePath(QStringLiteral("300/environ")), environment);
    write(root.filePath(QStringLiteral("301/environ")), environment);
    ProcProcessTable table(root.path());
    // TMUX is asked for but not set: it must be absent from the result, and TMUX_PANE must not be
    // taken for it.
    const QStringList names{QStringLiteral("WINDOWID"), QStringLiteral("TMUX_PANE"), QStringLiteral("TMUX")};

    const QHash<QString, QString> expected{{QStringLiteral("WINDOWID"), QStringLiteral("77")},
                                           {QStringLiteral("TMUX_PANE"), QStringLiteral("%1")}};
    EXPECT_EQ(table.environment(300, names), expected);
    // A process that is gone gives no result at all, which differs from an empty set of variables.
    EXPECT_FALSE(table.environment(302, names));
    // Only the superuser can give a folder to another user here.
    if (::getuid() == 0) {
        // The file in 301 is the same as in 300 and root could read it anyway, so only the
        // folder's owner can be the reason for the refusal.
        ASSERT_EQ(::chown(QFile::encodeName(root.filePath(QStringLiteral("301"))).constData(), 65534, 65534),
                  0);
        EXPECT_FALSE(table.environment(301, names));
    }

    QProcess child;
    QProcessEnvironment childEnvironment;
    childEnvironment.insert(QStringLiteral("WINDOWID"), QStringLiteral("4242"));
    // This replaces the inherited environment, so a TMUX_PANE of the test's own session cannot
    // turn up in the child.
    child.setProcessEnvironment(childEnvironment);
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    EXPECT_EQ(ProcProcessTable().environment(qint32(child.processId()), names),
              (QHash<QString, QString>{{QStringLiteral("WINDOWID"), QStringLiteral("4242")}}));
    child.kill();
    child.waitForFinished();
}

} // namespace

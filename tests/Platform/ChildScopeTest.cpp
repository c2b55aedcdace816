#include "Platform/Process/ChildContainment.h"
#include "Platform/Process/LinuxChildProcess.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr int kGenerousWaitMs = 60000;

const QString kManagerConnection = QStringLiteral("fake-systemd-manager");
const QString kManagerService = QStringLiteral("org.freedesktop.systemd1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/systemd1");

// The user's service manager played on the test session's bus: it writes down what it is asked to
// do with units, in the order it is asked.
class FakeServiceManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")

public:
    QStringList requests;

public Q_SLOTS:
    void KillUnit(const QString& name, const QString& whom, int signal)
    {
        requests.append(QStringLiteral("KillUnit %1 %2 %3").arg(name, whom).arg(signal));
    }

    QDBusObjectPath StopUnit(const QString& name, const QString& mode)
    {
        requests.append(QStringLiteral("StopUnit %1 %2").arg(name, mode));
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/1"));
    }
};

// systemd-run as far as a scope goes: it writes down its arguments, one a line, beside itself,
// then becomes the command after "--" (the real one first puts itself into the new scope).
constexpr char kFakeSystemdRun[] = "#!/bin/sh\n"
                                   "printf '%s\\n' \"$@\" > \"$0.called\"\n"
                                   "while [ \"$1\" != -- ]; do shift; done\n"
                                   "shift\n"
                                   "exec \"$@\"\n";

class ChildScopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
        ASSERT_TRUE(m_programs.isValid());
        QFile systemdRun(m_programs.filePath(QStringLiteral("systemd-run")));
        ASSERT_TRUE(systemdRun.open(QIODevice::WriteOnly));
        systemdRun.write(kFakeSystemdRun);
        systemdRun.close();
        ASSERT_TRUE(systemdRun.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(managerBus().registerObject(kManagerPath, &manager, QDBusConnection::ExportAllSlots));
    }

    void TearDown() override
    {
        managerBus().unregisterService(kManagerService);
        QDBusConnection::disconnectFromBus(kManagerConnection);
    }

    static QDBusConnection managerBus()
    {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, kManagerConnection);
    }

    // False where the manager's name is taken on this bus already.
    static bool takeManagerName() { return managerBus().registerService(kManagerService); }

    static QString applicationBus() { return QDBusConnection::sessionBus().name(); }

    QStringList programFolders() const { return {m_programs.path()}; }

    // The arguments the fake systemd-run was called with; none when it was not run.
    std::optional<QStringList> systemdRunCall() const
    {
        QFile called(m_programs.filePath(QStringLiteral("systemd-run.called")));
        if (!called.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        QStringList arguments = QString::fromUtf8(called.readAll()).split(QLatin1Char('\n'));
        arguments.removeLast();
        QFile::remove(called.fileName());
        return arguments;
    }

    // A login-shell-like launch: a session of its own, contained, with a runtime folder named.
    ChildProcessLaunch containedShell(const QString& script) const
    {
        ChildProcessLaunch launch;
        launch.program = QStringLiteral("/bin/sh");
        launch.arguments = {QStringLiteral("-c"), script};
        launch.environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        launch.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_programs.path());
        launch.ownSession = true;
        launch.contained = true;
        launch.stopGrace = std::chrono::milliseconds(0);
        return launch;
    }

    FakeServiceManager manager;

private:
    QTemporaryDir m_programs;
};

// A child started and followed to its end, with its first output line.
struct Followed
{
    std::unique_ptr<ChildProcess> child;
    std::optional<QByteArray> firstLine;
    std::optional<ChildExit> exit;
};

std::unique_ptr<Followed> follow(ChildProcessLauncher& launcher, const ChildProcessLaunch& launch)
{
    auto run = std::make_unique<Followed>();
    run->child = launcher.start(launch);
    Followed* raw = run.get();
    QObject::connect(raw->child.get(), &ChildProcess::lineRead, raw->child.get(),
                     [raw](ChildStream, const QByteArray& line, bool) {
                         if (!raw->firstLine) {
                             raw->firstLine = line;
                         }
                     });
    QObject::connect(raw->child.get(), &ChildProcess::finished, raw->child.get(),
                     [raw](const ChildExit& exit) { raw->exit = exit; });
    return run;
}

// Where no PID namespace may be made, a contained child runs in a scope of the user's service
// manager with a unit of its own, as itself (systemd-run becomes it), and once it ended, by itself
// or stopped, the manager is asked to kill what is left in the scope and then to stop it.
TEST_F(ChildScopeTest, AContainedChildRunsInAScopeTheManagerKillsAndStopsAfterIt)
{
    if (!takeManagerName()) {
        GTEST_SKIP() << "the service manager's name is taken on this bus";
    }
    const std::optional<ChildContainment::ServiceManager> found =
        ChildContainment::findServiceManager(programFolders(), applicationBus());
    ASSERT_TRUE(found);
    LinuxChildProcessLauncher launcher(ChildContainment::Means{std::nullopt, found});
    struct Case
    {
        const char* name;
        QString script;
        bool stop;
        ChildExit::Kind ending;
    };
    const Case cases[] = {
        {"ends by itself", QStringLiteral("echo $$; read -r line; exit 3"), false, ChildExit::Kind::Exited},
        {"is stopped", QStringLiteral("echo $$; exec sleep 600"), true, ChildExit::Kind::Stopped},
    };
    const QRegularExpression unitName(QStringLiteral("^kestro-child-%1-[0-9]+$").arg(::getpid()));
    QStringList units;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        manager.requests.clear();
        const std::unique_ptr<Followed> run = follow(launcher, containedShell(row.script));
        ASSERT_TRUE(QTest::qWaitFor([&] { return run->firstLine || run->exit; }, kGenerousWaitMs));
        ASSERT_TRUE(run->firstLine);
        EXPECT_EQ(run->firstLine->toLongLong(), run->child->processId())
            << "the child is the scope's command";
        row.stop ? run->child->stop() : run->child->closeInput();
        ASSERT_TRUE(QTest::qWaitFor([&] { return run->exit.has_value(); }, kGenerousWaitMs));
        EXPECT_EQ(run->exit->kind, row.ending) << qPrintable(run->exit->description());

        const std::optional<QStringList> call = systemdRunCall();
        ASSERT_TRUE(call);
        ASSERT_EQ(call->size(), 9) << qPrintable(call->join(QLatin1Char(' ')));
        const QString unit = call->at(4).mid(QStringLiteral("--unit=").size());
        EXPECT_EQ(*call, (QStringList{QStringLiteral("--user"), QStringLiteral("--scope"),
                                      QStringLiteral("--quiet"), QStringLiteral("--collect"),
                                      QStringLiteral("--unit=") + unit, QStringLiteral("--"),
                                      QStringLiteral("/bin/sh"), QStringLiteral("-c"), row.script}));
        EXPECT_TRUE(unitName.match(unit).hasMatch()) << qPrintable(unit);
        EXPECT_FALSE(units.contains(unit)) << "a unit of its own";
        units.append(unit);
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager.requests.size() >= 2; }, kGenerousWaitMs));
        EXPECT_EQ(manager.requests, (QStringList{QStringLiteral("KillUnit %1 all %2").arg(unit).arg(SIGKILL),
                                                 QStringLiteral("StopUnit %1 replace").arg(unit)}));
    }
}

// Where no manager answers, or the launch's environment leads to none, the contained child runs
// as itself (its session is killed after it, as a child kept in nothing is) and nobody is asked.
TEST_F(ChildScopeTest, WithoutAManagerToReachTheChildRunsAsItself)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_FALSE(ChildContainment::findServiceManager(programFolders(), applicationBus()))
        << "nobody owns the manager's name";
    if (!takeManagerName()) {
        GTEST_SKIP() << "the service manager's name is taken on this bus";
    }
    EXPECT_FALSE(ChildContainment::findServiceManager({empty.path()}, applicationBus())) << "no systemd-run";
    EXPECT_FALSE(ChildContainment::findServiceManager(programFolders(), QStringLiteral("no-such-connection")))
        << "no bus";

    const std::optional<ChildContainment::ServiceManager> found =
        ChildContainment::findServiceManager(programFolders(), applicationBus());
    ASSERT_TRUE(found);
    struct Case
    {
        const char* name;
        std::optional<ChildContainment::ServiceManager> manager;
        QStringList unset;
    };
    const Case cases[] = {
        {"no manager", std::nullopt, {}},
        {"an environment without the runtime folder or the session bus",
         found,
         {QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("DBUS_SESSION_BUS_ADDRESS")}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LinuxChildProcessLauncher launcher(ChildContainment::Means{std::nullopt, row.manager});
        ChildProcessLaunch launch = containedShell(QStringLiteral("echo ran"));
        for (const QString& name : row.unset) {
            launch.environment.remove(name);
        }
        const CollectedOutput done = QCoro::waitFor(launcher.run(launch, 1024));
        EXPECT_EQ(done.exit, ChildExit::exited(0)) << qPrintable(done.exit.description());
        EXPECT_EQ(done.output, QByteArray("ran\n"));
        EXPECT_FALSE(systemdRunCall());
    }
    EXPECT_TRUE(manager.requests.isEmpty()) << qPrintable(manager.requests.join(QLatin1Char('\n')));
}

} // namespace

#include "ChildScopeTest.moc"

// What is left of a child's session is read from each process's /proc stat line: a process that
// still runs counts, one that has ended and waits for its parent (a zombie) does not, or the scan
// would run again and again until that parent collects it.
TEST(ChildSessionTest, OnlyAProcessThatStillRunsCountsForItsSession)
{
    struct Case
    {
        const char* name;
        QByteArray stat;
        pid_t session;
    };
    const Case cases[] = {
        {"sleeping", "4242 (bash) S 4241 4242 4242 0 -1 4194560 1 0 0 0", 4242},
        {"running", "4243 (sleep) R 4242 4242 4242 0 -1 4194560 1 0 0 0", 4242},
        {"a name with spaces and brackets", "4244 (a) b (c) D 4242 4242 4177 0 -1 0", 4177},
        {"a zombie", "4245 (bash) Z 1 4242 4242 0 -1 4227076 1 0 0 0", 0},
        {"dead", "4246 (bash) X 1 4242 4242 0 -1 0", 0},
        {"cut short", "4247 (bash) S 4241", 0},
        {"no name's end", "4248 (bash S 4241 4242 4242", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChildContainment::runningSessionOf(c.stat), c.session) << c.name;
    }
}

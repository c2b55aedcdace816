#include "BuildTreePath.h"
#include "PrivateFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

// Runs the real executable twice on a session bus and a runtime folder of its own (the test
// session's may hold another instance, from the end-to-end suites): the second process hands its URL
// to the first and exits 0, and nothing prints the URL's sign-in code; where it cannot reach the
// first it says how to and fails.
namespace {

// A private session bus that lives as long as the object, listening where `listen` says (a bus
// address), or on a socket of its own.
class PrivateBus
{
public:
    explicit PrivateBus(const QString& listen = {})
    {
        QStringList arguments{QStringLiteral("--session"), QStringLiteral("--nofork"),
                              QStringLiteral("--print-address=1")};
        if (!listen.isEmpty()) {
            arguments << QStringLiteral("--address=") + listen;
        }
        m_daemon.start(QStringLiteral("dbus-daemon"), arguments);
        if (!m_daemon.waitForStarted(10000)) {
            return;
        }
        for (int attempt = 0; attempt < 100 && !m_daemon.canReadLine(); ++attempt) {
            m_daemon.waitForReadyRead(100);
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

QProcessEnvironment isolatedEnvironment(const QTemporaryDir& dir, const PrivateBus& bus)
{
    QProcessEnvironment environment = withPrivateFolders(QProcessEnvironment::systemEnvironment(), dir);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// The private folders without any session bus named.
QProcessEnvironment withoutBus(const QTemporaryDir& dir)
{
    QProcessEnvironment environment = withPrivateFolders(QProcessEnvironment::systemEnvironment(), dir);
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

bool waitForOutput(QProcess& process, QByteArray& collected, const QByteArray& wanted)
{
    for (int attempt = 0; attempt < 300 && !collected.contains(wanted); ++attempt) {
        process.waitForReadyRead(100);
        collected += process.readAll();
    }
    return collected.contains(wanted);
}

// The first instance, started and listening on its bus (or, where `started` says, running as it
// runs without one).
bool startFirst(QProcess& first, QByteArray& output, const QProcessEnvironment& environment,
                const QByteArray& started = "First instance")
{
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(buildTreePath(KESTRO_EXECUTABLE), {});
    return waitForOutput(first, output, started);
}

void removeDisplay(QProcessEnvironment& environment)
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(variable));
    }
}

// A later process started with `environment` and a sign-in address: it exits with `exitCode`, says
// `sentence` exactly when it fails, and never prints the address's code.
void expectLaterProcess(const QProcessEnvironment& environment, int exitCode, const QByteArray& sentence)
{
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(buildTreePath(KESTRO_EXECUTABLE),
                 {QStringLiteral("kestro://oauth/callback?code=secret-code")});
    ASSERT_TRUE(second.waitForFinished(30000));
    const QByteArray errors = second.readAllStandardError();

    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), exitCode) << errors.constData();
    EXPECT_EQ(errors.contains(sentence), exitCode != 0) << errors.constData();
    EXPECT_FALSE(errors.contains("secret-code"));
}

} // namespace

TEST(SecondInstanceTest, ForwardsTheCallbackToTheRunningInstanceAndExitsZero)
{
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QTemporaryDir dir;
    QProcess first;
    QByteArray firstOutput;
    ASSERT_TRUE(startFirst(first, firstOutput, isolatedEnvironment(dir, bus))) << firstOutput.constData();

    QProcess second;
    second.setProcessEnvironment(isolatedEnvironment(dir, bus));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(buildTreePath(KESTRO_EXECUTABLE),
                 {QStringLiteral("kestro://oauth/callback?code=secret-code")});
    ASSERT_TRUE(second.waitForFinished(30000));
    const QByteArray secondOutput = second.readAll();

    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitForOutput(first, firstOutput, "kestro://oauth/callback")) << firstOutput.constData();
    EXPECT_FALSE(firstOutput.contains("secret-code"));
    EXPECT_FALSE(secondOutput.contains("secret-code"));

    first.terminate();
    first.waitForFinished(10000);
}

// A later process that cannot reach the running instance (it has no session bus, another one, or no
// display and another bus) never starts a second sign-in: it says where the instance runs and how
// to hand it the URL, and fails. Without a display but on the instance's own bus the URL arrives.
TEST(SecondInstanceTest, WithoutAWayToTheRunningInstanceSaysHowToReachItAndFails)
{
    const PrivateBus bus;
    const PrivateBus other;
    ASSERT_FALSE(bus.address().isEmpty() || other.address().isEmpty()) << "dbus-daemon did not start";
    QTemporaryDir dir;
    QProcess first;
    QByteArray firstOutput;
    ASSERT_TRUE(startFirst(first, firstOutput, isolatedEnvironment(dir, bus))) << firstOutput.constData();

    const auto withoutDisplay = removeDisplay;
    struct Case
    {
        const char* name;
        std::function<void(QProcessEnvironment&)> change;
        int exitCode;
    };
    const Case cases[] = {
        {"no session bus",
         [](QProcessEnvironment& environment) {
             environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
             environment.remove(QStringLiteral("DISPLAY"));
         },
         1},
        {"another session bus",
         [&other](QProcessEnvironment& environment) {
             environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), other.address());
         },
         1},
        {"no display, another session bus",
         [&](QProcessEnvironment& environment) {
             withoutDisplay(environment);
             environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), other.address());
         },
         1},
        {"no display, the instance's own bus", withoutDisplay, 0},
    };
    const QByteArray sentence =
        "kestro: Kestro already runs (process " + QByteArray::number(first.processId()) +
        ") on another session bus, which this process cannot reach, so nothing was "
        "handed to it. Run the same "
        "command on that bus:\n    DBUS_SESSION_BUS_ADDRESS='" +
        bus.address().toUtf8() + "' " + buildTreePath(KESTRO_EXECUTABLE).toUtf8() + " [URL]\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = isolatedEnvironment(dir, bus);
        c.change(environment);
        expectLaterProcess(environment, c.exitCode, sentence);
    }
    // Only the process on the instance's own bus handed the URL over.
    const QByteArray received = "URL forwarded by a later instance: kestro://oauth/callback";
    EXPECT_TRUE(waitForOutput(first, firstOutput, received)) << firstOutput.constData();
    EXPECT_EQ(firstOutput.count(received), 1) << firstOutput.constData();

    first.terminate();
    first.waitForFinished(10000);
}

// Where the running instance has no session bus, or has the desktop session's own (the one found in
// the runtime folder, without an address to name), a later process that cannot reach it says that,
// and what to do, and fails; one in a terminal of that session reaches it.
TEST(SecondInstanceTest, SaysWhereTheRunningInstanceIsWhenItHasNoBusOrTheSessionsOwn)
{
    const PrivateBus other;
    ASSERT_FALSE(other.address().isEmpty()) << "dbus-daemon did not start";
    const auto onOtherBus = [&other](QProcessEnvironment& environment) {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), other.address());
    };
    const auto withoutBusOrDisplay = [](QProcessEnvironment& environment) {
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        removeDisplay(environment);
    };
    struct Later
    {
        const char* name;
        std::function<void(QProcessEnvironment&)> change;
        int exitCode;
    };
    struct First
    {
        const char* name;
        // True when the first instance runs on the runtime folder's bus; else on none.
        bool sessionsOwnBus;
        const char* sentence;
        std::vector<Later> later;
    };
    const First firsts[] = {
        {"the first instance without a session bus",
         false,
         ") without a session bus, so nothing can be handed to it. Quit it and start it again on a "
         "session bus (dbus-run-session -- %1).\n",
         {{"on a session bus", onOtherBus, 1},
          {"no session bus, no display", withoutBusOrDisplay, 1},
          {"no display, a session bus",
           [&](QProcessEnvironment& environment) {
               removeDisplay(environment);
               onOtherBus(environment);
           },
           1}}},
        {"the first instance on the session's own bus",
         true,
         ") on the desktop session's own bus, which this process cannot reach, so nothing was handed to "
         "it. Run the same command in a terminal of that session.\n",
         {{"another session bus", onOtherBus, 1},
          {"no display, another session bus",
           [&](QProcessEnvironment& environment) {
               removeDisplay(environment);
               onOtherBus(environment);
           },
           1},
          {"no display, the session's own bus", withoutBusOrDisplay, 0}}},
    };
    for (const First& f : firsts) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        const QProcessEnvironment base = withoutBus(dir);
        std::optional<PrivateBus> sessionsOwn;
        QProcessEnvironment firstEnvironment = base;
        if (f.sessionsOwnBus) {
            sessionsOwn.emplace(QStringLiteral("unix:path=") +
                                dir.filePath(QStringLiteral("XDG_RUNTIME_DIR/bus")));
            ASSERT_FALSE(sessionsOwn->address().isEmpty()) << "dbus-daemon did not start";
        } else {
            // A bus that is not there: no session bus at all, and none started for the display.
            firstEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                    QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
        }
        QProcess first;
        QByteArray firstOutput;
        ASSERT_TRUE(
            startFirst(first, firstOutput, firstEnvironment,
                       f.sessionsOwnBus ? "First instance" : "running without the single-instance channel"))
            << firstOutput.constData();
        // The sentence names the program as this test started it.
        const QByteArray sentence =
            "kestro: Kestro already runs (process " + QByteArray::number(first.processId()) +
            QByteArray(f.sentence).replace("%1", buildTreePath(KESTRO_EXECUTABLE).toUtf8());
        for (const Later& later : f.later) {
            SCOPED_TRACE(later.name);
            QProcessEnvironment environment = base;
            later.change(environment);
            expectLaterProcess(environment, later.exitCode, sentence);
        }
        first.terminate();
        first.waitForFinished(10000);
    }
}

#include "Platform/X11/X11SessionProbe.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kCeilingMs = 10000;

TEST(X11SessionProbeTest, FindsXTestAndXInput2OnTheServer)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    const SessionCapabilities capabilities = X11SessionProbe().probe();
    EXPECT_TRUE(capabilities.x11Display);
    EXPECT_TRUE(capabilities.canSynthesizeInput());
    EXPECT_TRUE(capabilities.canObserveKeys());
}

TEST(X11SessionProbeTest, AnUnreachableDisplayAllowsNothing)
{
    const SessionCapabilities capabilities = X11SessionProbe(":4095").probe();
    EXPECT_FALSE(capabilities.x11Display);
    EXPECT_FALSE(capabilities.canSynthesizeInput());
    EXPECT_FALSE(capabilities.canObserveKeys());
}

// A display number no server holds now, from `from` on.
std::optional<int> freeDisplay(int from)
{
    for (int number = from; number < 4090; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
            !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
            return number;
        }
    }
    return std::nullopt;
}

// The display's lock file names this process (the X server writes its process id there).
bool lockNames(int number, qint64 pid)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
    return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == pid;
}

// Whether the server started for the display holds it: another program may have taken the number
// since it was found free, and then the server ends.
bool holdsDisplay(QProcess& server, int number)
{
    const auto decided = [&] {
        return server.state() != QProcess::Running || lockNames(number, server.processId());
    };
    return QTest::qWaitFor(decided, kCeilingMs) && server.state() == QProcess::Running;
}

// A display with no server yet is looked for again at each probe, so a server that comes later is
// found; the session's type is read anew at every probe.
TEST(X11SessionProbeTest, FindsAServerThatComesAfterAProbeAndReadsTheSessionTypeEachTime)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    QProcess server;
    std::optional<X11SessionProbe> probe;
    for (std::optional<int> number = freeDisplay(4000); number; number = freeDisplay(*number + 1)) {
        const QString display = QStringLiteral(":%1").arg(*number);
        probe.emplace(display.toUtf8());
        // A number another program took meanwhile is passed over.
        if (probe->probe().x11Display) {
            probe.reset();
            continue;
        }
        server.start(xvfb, {display, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("64x64x24")});
        ASSERT_TRUE(server.waitForStarted(kCeilingMs));
        if (holdsDisplay(server, *number)) {
            break;
        }
        server.kill();
        server.waitForFinished(kCeilingMs);
        probe.reset();
    }
    if (!probe) {
        GTEST_SKIP() << "needs a free display number";
    }
    EXPECT_TRUE(QTest::qWaitFor([&probe] { return probe->probe().x11Display; }, kCeilingMs));
    EXPECT_TRUE(probe->probe().canSynthesizeInput());
    EXPECT_TRUE(probe->probe().canObserveKeys());

    const std::optional<QByteArray> sessionType = qEnvironmentVariableIsSet("XDG_SESSION_TYPE")
                                                      ? std::optional(qgetenv("XDG_SESSION_TYPE"))
                                                      : std::nullopt;
    qputenv("XDG_SESSION_TYPE", "wayland");
    EXPECT_EQ(probe->probe().sessionType, SessionCapabilities::SessionType::Wayland);
    qputenv("XDG_SESSION_TYPE", "x11");
    EXPECT_EQ(probe->probe().sessionType, SessionCapabilities::SessionType::X11);
    if (sessionType) {
        qputenv("XDG_SESSION_TYPE", *sessionType);
    } else {
        qunsetenv("XDG_SESSION_TYPE");
    }

    server.terminate();
    EXPECT_TRUE(server.waitForFinished(kCeilingMs));
}

} // namespace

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

// A display number no server holds now.
std::optional<int> freeDisplay()
{
    for (int number = 4000; number < 4090; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
            !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
            return number;
        }
    }
    return std::nullopt;
}

// A display with no server yet is looked for again at each probe, so a server that comes later is
// found; the session's type is read anew at every probe.
TEST(X11SessionProbeTest, FindsAServerThatComesAfterAProbeAndReadsTheSessionTypeEachTime)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const std::optional<int> number = freeDisplay();
    if (xvfb.isEmpty() || !number) {
        GTEST_SKIP() << "needs Xvfb and a free display number";
    }
    const QString display = QStringLiteral(":%1").arg(*number);
    const X11SessionProbe probe(display.toUtf8());
    EXPECT_FALSE(probe.probe().x11Display);

    QProcess server;
    server.start(xvfb, {display, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("64x64x24")});
    ASSERT_TRUE(server.waitForStarted(kCeilingMs));
    EXPECT_TRUE(QTest::qWaitFor([&probe] { return probe.probe().x11Display; }, kCeilingMs));
    EXPECT_TRUE(probe.probe().canSynthesizeInput());
    EXPECT_TRUE(probe.probe().canObserveKeys());

    const std::optional<QByteArray> sessionType = qEnvironmentVariableIsSet("XDG_SESSION_TYPE")
                                                      ? std::optional(qgetenv("XDG_SESSION_TYPE"))
                                                      : std::nullopt;
    qputenv("XDG_SESSION_TYPE", "wayland");
    EXPECT_EQ(probe.probe().sessionType, SessionCapabilities::SessionType::Wayland);
    qputenv("XDG_SESSION_TYPE", "x11");
    EXPECT_EQ(probe.probe().sessionType, SessionCapabilities::SessionType::X11);
    if (sessionType) {
        qputenv("XDG_SESSION_TYPE", *sessionType);
    } else {
        qunsetenv("XDG_SESSION_TYPE");
    }

    server.terminate();
    EXPECT_TRUE(server.waitForFinished(kCeilingMs));
}

} // namespace

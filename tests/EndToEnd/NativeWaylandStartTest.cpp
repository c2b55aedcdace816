#include "AppLog.h"
#include "ChildProcessReaper.h"
#include "HeadlessSway.h"
#include "KestroProcess.h"
#include "KestroSandbox.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

constexpr int kStartCeilingMs = 60000;

// A Wayland session without XWayland (headless Sway): the application opens its first window as a
// native Wayland window, and says once that its overlays cannot be kept above other windows.
TEST(NativeWaylandStartTest, WithoutXWaylandTheWindowOpensNativelyAndTheStartSaysWhatIsMissing)
{
    if (!HeadlessSway::installed()) {
        GTEST_SKIP() << "sway is not installed (scripts/setup-deps installs it)";
    }
    ChildProcessReaper reaper;
    ASSERT_TRUE(reaper.isActive());
    TestServer server;
    const Result<void, QString> started = server.start();
    ASSERT_TRUE(started) << started.error().toStdString();
    HeadlessSway sway;
    const auto failed = sway.start();
    ASSERT_FALSE(failed) << failed->toStdString();
    KestroSandbox sandbox(server);
    ASSERT_TRUE(sandbox.isValid());
    const AppLog log(sandbox.logFolder());

    QProcessEnvironment environment = sandbox.environment();
    const QProcessEnvironment wayland = sway.clientEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) {
        environment.insert(QLatin1String(name), wayland.value(QLatin1String(name)));
    }
    environment.insert(QStringLiteral("KESTRO_EXIT_ON_FIRST_WINDOW"), QStringLiteral("1"));
    KestroProcess kestro(sandbox);
    kestro.setEnvironment(environment);
    ASSERT_TRUE(kestro.start());
    const qint64 pid = kestro.pid();
    const bool exited = kestro.exitsCleanly(kStartCeilingMs);
    if (!exited) {
        std::cerr << "--- kestro output ---\n" << kestro.output().toStdString() << "--- end ---\n";
    }
    ASSERT_TRUE(exited) << "no first window shown, or a failed exit";
    EXPECT_TRUE(
        log.contains(pid, QStringLiteral("kestro.App"),
                     QStringLiteral("No XWayland in this Wayland session: the overlays are native windows")))
        << log.text().toStdString();
    // Sway offers the data-control protocol: the paste's text goes on the compositor's own clipboard.
    EXPECT_TRUE(log.contains(
        pid, QStringLiteral("kestro.Clipboard"),
        QStringLiteral("The clipboard is set on the compositor's data-control clipboard as well")))
        << log.text().toStdString();
    // Sway offers no remote desktop portal but its virtual-keyboard protocol: paste and typing take
    // a keyboard the compositor makes, with the keymap libxkbcommon makes for a seat without one.
    EXPECT_TRUE(log.contains(pid, QStringLiteral("kestro.PortalProbe"),
                             QStringLiteral("The compositor offers its virtual-keyboard protocol")))
        << log.text().toStdString();
    EXPECT_TRUE(
        log.contains(pid, QStringLiteral("kestro.VirtualKeyboard"),
                     QStringLiteral("The compositor's virtual keyboard is open with a keymap of 1 layouts")))
        << log.text().toStdString();
}

} // namespace

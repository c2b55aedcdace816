#include "AppLog.h"
#include "ChildProcessReaper.h"
#include "FakeDesktopPortal.h"
#include "KestroProcess.h"
#include "KestroSandbox.h"
#include "TestServer.h"
#include "X11Desktop.h"

#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace RemoteDesktopStart {

namespace {

constexpr int kStartCeilingMs = 60000;

// A Wayland session whose desktop portal offers a remote desktop, the application's windows on
// XWayland (here the test's X display). At the first start the desktop asks the user for the
// remote desktop in a dialog of its own: asked before the main window was on screen, the dialog of
// KDE Plasma opened behind the window that came up after it, and the user saw no question. The
// portal is asked only once the main window is viewable, and the main window is named as the
// dialog's parent.
TEST(RemoteDesktopStartTest, TheDesktopIsAskedForItsKeyboardOnlyOnceTheMainWindowIsUp)
{
    ChildProcessReaper reaper;
    ASSERT_TRUE(reaper.isActive());
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isAvailable()) << "the display offers no XTEST";
    FakeDesktopPortal portal({{QStringLiteral("org.freedesktop.portal.RemoteDesktop"), 2}});
    ASSERT_TRUE(portal.isRegistered()) << "another desktop portal holds the name on this bus";
    TestServer server;
    const Result<void, QString> started = server.start();
    ASSERT_TRUE(started) << started.error().toStdString();
    KestroSandbox sandbox(server);
    ASSERT_TRUE(sandbox.isValid());
    const AppLog log(sandbox.logFolder());

    QProcessEnvironment environment = sandbox.environment();
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    KestroProcess kestro(sandbox);
    kestro.setEnvironment(environment);
    ASSERT_TRUE(kestro.start());
    const auto failed = [&] {
        return "--- kestro output ---\n" + kestro.output().toStdString() + "--- end ---\n";
    };

    ASSERT_TRUE(QTest::qWaitFor([&] { return !portal.remoteDesktopCalls().isEmpty(); }, kStartCeilingMs))
        << "the remote desktop was never asked for\n"
        << failed();
    const QList<quint64> windows = desktop.windowsOf(kestro.pid());
    ASSERT_FALSE(windows.isEmpty()) << "the portal was asked before the main window was on screen\n"
                                    << failed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.sessions().size() == 1; }, kStartCeilingMs)) << failed();
    EXPECT_EQ(portal.remoteDesktopParentWindows(),
              QStringList(QStringLiteral("x11:") + QString::number(windows.constFirst(), 16)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return log.contains(kestro.pid(), QStringLiteral("kestro.RemoteDesktop"),
                                QStringLiteral("RemoteDesktopKeyboard::State::Started"));
        },
        kStartCeilingMs))
        << log.text().toStdString();
}

} // namespace

} // namespace RemoteDesktopStart

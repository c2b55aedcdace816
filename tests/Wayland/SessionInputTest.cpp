#include "App/SessionInput.h"

#include "FakeDesktopPortal.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "Platform/Wayland/RemoteDesktopKeyboard.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int kSessionInputWaitMs = 20000;
using Key = FakeDesktopPortal::Key;

const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");

// A Wayland session with XWayland, as the display probe finds it; no Wayland socket, so the probe
// asks no compositor.
std::unique_ptr<SessionProbe> waylandWithXWayland()
{
    auto display = std::make_unique<FakeSessionProbe>();
    display->capabilities = FakeSessionProbe::x11Session();
    display->capabilities.sessionType = SessionCapabilities::SessionType::Wayland;
    return display;
}

class SessionInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "the window must be an X window";
        }
        ASSERT_TRUE(folder.isValid());
        portal = std::make_unique<FakeDesktopPortal>(QHash<QString, uint>{{kRemoteDesktop, 2}});
        ASSERT_TRUE(portal->isRegistered()) << "another desktop portal holds the name on this bus";
        probe = std::make_unique<PortalSessionProbe>(waylandWithXWayland(), QDBusConnection::sessionBus(),
                                                     QStringLiteral("io.kestro.Kestro"));
        ASSERT_GT(probe->probe().remoteDesktopPortal, 0u);
    }

    // Every call the application sent the portal before this one has been handled once it answers:
    // the portal answers one connection's calls in the order they came.
    static void portalCaughtUp()
    {
        ASSERT_GT(PortalSessionProbe::portalVersion(QDBusConnection::sessionBus(), kRemoteDesktop), 0u);
    }

    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("Kestro.conf"))};
    std::unique_ptr<FakeDesktopPortal> portal;
    std::unique_ptr<PortalSessionProbe> probe;
    FakeActiveWindowTracker front;
};

// The desktop asks the user for its remote desktop at the first start, in a dialog of its own: asked
// before the application's window is on screen, that dialog opened behind the window. Nothing is
// asked of the portal while the desktop services are built; once the window is up, the session starts
// with the window named as the dialog's parent, and the paste chord reaches the desktop through it.
TEST_F(SessionInputTest, TheRemoteDesktopIsAskedForOnlyOnceTheFirstWindowIsUp)
{
    SessionInput input(*probe, defaults, nullptr, front, nullptr);
    const std::unique_ptr<PasteKeystrokePoster> paste = input.takePasteKeystrokes();
    ASSERT_TRUE(paste);
    QTest::qWait(0);
    portalCaughtUp();
    EXPECT_TRUE(portal->remoteDesktopCalls().isEmpty());

    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kSessionInputWaitMs));
    input.startAfterFirstWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->sessions().size() == 1; }, kSessionInputWaitMs));
    // The restore token is kept as the keyboard starts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return defaults.stringValue(QLatin1String(RemoteDesktopKeyboard::kRestoreTokenKey)) ==
                   QStringLiteral("token-1");
        },
        kSessionInputWaitMs));
    EXPECT_EQ(portal->remoteDesktopCalls(),
              QStringList({QStringLiteral("CreateSession"), QStringLiteral("SelectDevices"),
                           QStringLiteral("Start")}));
    EXPECT_EQ(portal->remoteDesktopParentWindows(),
              QStringList(QStringLiteral("x11:") + QString::number(window.winId(), 16)));

    paste->postPaste();
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->keys().size() >= 4; }, kSessionInputWaitMs));
    const QList<Key> chord{{QStringLiteral("keycode"), 29, 1},
                           {QStringLiteral("keycode"), 47, 1},
                           {QStringLiteral("keycode"), 47, 0},
                           {QStringLiteral("keycode"), 29, 0}};
    EXPECT_EQ(portal->keys(), chord);

    // Asked again, the started keyboard makes no second session.
    input.startAfterFirstWindow(window);
    portalCaughtUp();
    EXPECT_EQ(portal->remoteDesktopCalls().size(), 3);
    EXPECT_FALSE(probe->probe().remoteDesktopDeclined);
}

} // namespace

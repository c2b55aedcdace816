#include "Platform/Wayland/PortalSessionProbe.h"

#include "FakeDesktopPortal.h"
#include "Platform/FakeX11/FakeSessionProbe.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Route = SessionCapabilities::KeyRoute;
using Type = SessionCapabilities::SessionType;

std::unique_ptr<SessionProbe> displayOf(Type type)
{
    auto display = std::make_unique<FakeSessionProbe>();
    display->capabilities = FakeSessionProbe::x11Session();
    display->capabilities.sessionType = type;
    return display;
}

class PortalSessionProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
    }
};

TEST_F(PortalSessionProbeTest, AWaylandSessionReadsThePortalsVersions)
{
    const FakeDesktopPortal portal({{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1},
                                    {QStringLiteral("org.freedesktop.portal.RemoteDesktop"), 2}});
    ASSERT_TRUE(portal.isRegistered());
    const PortalSessionProbe probe(displayOf(Type::Wayland), QDBusConnection::sessionBus(),
                                   QStringLiteral("/nowhere"));
    const SessionCapabilities capabilities = probe.probe();
    EXPECT_EQ(capabilities.globalShortcutsPortal, 1u);
    EXPECT_EQ(capabilities.remoteDesktopPortal, 2u);
    EXPECT_EQ(capabilities.screenCastPortal, 0u);
    EXPECT_FALSE(capabilities.evdevReadable);
    EXPECT_EQ(capabilities.keyRoute(), Route::GlobalShortcutsPortal);
    EXPECT_TRUE(capabilities.canObserveKeys());
}

TEST_F(PortalSessionProbeTest, AnX11SessionLeavesThePortalAlone)
{
    const FakeDesktopPortal portal({{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}});
    const PortalSessionProbe probe(displayOf(Type::X11), QDBusConnection::sessionBus(),
                                   QStringLiteral("/nowhere"));
    const SessionCapabilities capabilities = probe.probe();
    EXPECT_EQ(capabilities.globalShortcutsPortal, 0u);
    EXPECT_EQ(capabilities.keyRoute(), Route::X11);
}

TEST_F(PortalSessionProbeTest, WithoutThePortalAWaylandSessionSeesNoKeysInNativeWindows)
{
    const PortalSessionProbe probe(displayOf(Type::Wayland), QDBusConnection::sessionBus(),
                                   QStringLiteral("/nowhere"));
    const SessionCapabilities capabilities = probe.probe();
    EXPECT_EQ(capabilities.globalShortcutsPortal, 0u);
    // XWayland's XInput2 sees only X11 clients' keys.
    EXPECT_TRUE(capabilities.xInput2);
    EXPECT_EQ(capabilities.keyRoute(), Route::None);
}

// Without a remote desktop portal, a uinput device the user may write lets the application's own
// virtual keyboard type into native windows; without XWayland nothing else could.
TEST_F(PortalSessionProbeTest, AWritableUinputDeviceTypesWhereNoPortalDoes)
{
    QTemporaryDir dir;
    QFile device(dir.filePath(QStringLiteral("uinput")));
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    auto display = displayOf(Type::Wayland);
    const PortalSessionProbe probe(std::move(display), QDBusConnection::sessionBus(),
                                   QStringLiteral("/nowhere"), device.fileName());
    SessionCapabilities capabilities = probe.probe();
    EXPECT_TRUE(capabilities.uinputWritable);
    capabilities.x11Display = capabilities.xTest = false;
    EXPECT_TRUE(capabilities.canSynthesizeInput());
    capabilities.uinputWritable = false;
    EXPECT_FALSE(capabilities.canSynthesizeInput());

    ASSERT_TRUE(device.setPermissions(QFileDevice::ReadOwner));
    if (::geteuid() != 0) {
        EXPECT_FALSE(probe.probe().uinputWritable) << "a device the user may not write";
    }
    const PortalSessionProbe missing(displayOf(Type::Wayland), QDBusConnection::sessionBus(),
                                     QStringLiteral("/nowhere"), dir.filePath(QStringLiteral("none")));
    EXPECT_FALSE(missing.probe().uinputWritable);
}

TEST(SessionCapabilitiesTest, TheKeyRouteFollowsWhatTheSessionOffers)
{
    const struct
    {
        const char* name;
        Type type;
        uint shortcuts;
        bool evdev;
        Route route;
    } cases[] = {
        {"x11", Type::X11, 0, true, Route::X11},
        {"wayland with the portal", Type::Wayland, 1, true, Route::GlobalShortcutsPortal},
        {"wayland, input group", Type::Wayland, 0, true, Route::Evdev},
        {"wayland, neither", Type::Wayland, 0, false, Route::None},
    };
    for (const auto& c : cases) {
        SessionCapabilities capabilities = FakeSessionProbe::x11Session();
        capabilities.sessionType = c.type;
        capabilities.globalShortcutsPortal = c.shortcuts;
        capabilities.evdevReadable = c.evdev;
        EXPECT_EQ(capabilities.keyRoute(), c.route) << c.name;
    }
}

} // namespace

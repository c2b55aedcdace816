/*
 * Checks how PortalSessionProbe completes the capabilities another probe found for the display,
 * and which key and typing routes follow from them. A FakeSessionProbe supplies the display's
 * part, while a fake desktop portal, an ordinary file used as the uinput device and headless
 * compositors supply what the probe looks up itself. The environment has to be ready before a
 * probe is built, because its constructor already names the application to the portal and the
 * compositor is asked at the start; probe() then returns the capabilities. The two tables at the
 * end leave the probe out and set the capability fields by hand, so they pin down the order of the
 * routes alone.
 */
#include "Platform/Wayland/PortalSessionProbe.h"

#include "../Platform/ScopedEnvironment.h"
#include "BuildTreePath.h"
#include "FakeDesktopPortal.h"
#include "HeadlessCage.h"
#include "HeadlessSway.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "PrivateSessionBus.h"
#include "SeatOnlyCompositor.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Route = SessionCapabilities::KeyRoute;
using Typing = SessionCapabilities::TypingRoute;
using Type = SessionCapabilities::SessionType;

// The same name goes to the probe and to the fake's install(). The registry accepts it when the
// two agree, so tests that want a refusal leave install() out.
const QString kApplication = QStringLiteral("io.kestro.Kestro");
// Used as a key in the fake portal's interface map. A fake built without this key behaves as a
// portal that has no registry.
const QString kRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");

// The display's own findings for a session of the given type. It starts from the X11 set even for
// Wayland, which models a Wayland session with XWayland: the X11 abilities stay present and the
// portal tests must show that they do not decide the key route.
std::unique_ptr<SessionProbe> displayOf(Type type)
{
    // Held by its concrete type until the return, since the capabilities field belongs to the fake
    // and not to the SessionProbe it is returned as.
    auto display = std::make_unique<FakeSessionProbe>();
    display->capabilities = FakeSessionProbe::x11Session();
    display->capabilities.sessionType = type;
    return display;
}

// A Wayland session's display with a Wayland socket: the probe asks the compositor there.
std::unique_ptr<SessionProbe> waylandDisplay()
{
    auto wayland = std::make_unique<FakeSessionProbe>();
    wayland->capabilities = FakeSessionProbe::x11Session();
    wayland->capabilities.sessionType = Type::Wayland;
    // The one difference from displayOf(Type::Wayland). Tests that need the compositor asked take
    // this display, the others stay away from compositors.
    wayland->capabilities.waylandDisplay = true;
    return wayland;
}

// Shared guard for the tests that talk to the real session bus. The slow start test and the two
// tables are plain TESTs, because they bring a bus of their own or need none.
class PortalSessionProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            // A skip in SetUp also keeps the test body from running, so the bodies can use the
            // session bus without checking it again.
            GTEST_SKIP() << "no D-Bus session bus";
        }
    }
};

TEST_F(PortalSessionProbeTest, AWaylandSessionReadsThePortalsVersions)
{
    // ScreenCast is left out of the map on purpose: its version must then read 0 while the two
    // others read 1 and 2. The differing numbers would also show two versions being swapped.
    const FakeDesktopPortal portal({{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1},
                                    {QStringLiteral("org.freedesktop.portal.RemoteDesktop"), 2}});
    ASSERT_TRUE(portal.isRegistered());
    // With /nowhere as the path evdevReadable is expected to be false, so a key route found here
    // can come from the portal alone.
    const PortalSessionProbe probe(displayOf(Type::Wayland), QDBusConnection::sessionBus(), kApplication,
                                   QStringLiteral("/nowhere"));
    const SessionCapabilities capabilities = probe.probe();
    EXPECT_EQ(capabilities.globalShortcutsPortal, 1u);
    EXPECT_EQ(capabilities.remoteDesktopPortal, 2u);
    EXPECT_EQ(capabilities.screenCastPortal, 0u);
    EXPECT_FALSE(capabilities.evdevReadable);
    EXPECT_EQ(capabilities.keyRoute(), Route::GlobalShortcutsPortal);
    EXPECT_TRUE(capabilities.canObserveKeys());
    // A portal older than its registry names no program.
    EXPECT_FALSE(PortalSessionProbe::registerApplication(QDBusConnection::sessionBus(), kApplication));
}

// Programs the desktop does not sandbox are told apart by the desktop entry they name to the
// portal's registry; GNOME binds no shortcut for one it cannot name.
TEST_F(PortalSessionProbeTest, AWaylandSessionNamesTheApplicationToThePortalByItsDesktopEntry)
{
    FakeDesktopPortal portal({{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}, {kRegistry, 1}});
    ASSERT_TRUE(portal.isRegistered());
    portal.install(kApplication);
    // Building the probe is what registers the name: the list of registered applications is
    // checked before probe() is first called.
    const PortalSessionProbe probe(displayOf(Type::Wayland), QDBusConnection::sessionBus(), kApplication,
                                   QStringLiteral("/nowhere"));
    EXPECT_EQ(portal.registeredApplications(), QStringList{kApplication});
    EXPECT_EQ(probe.probe().globalShortcutsPortal, 1u);
}

// A refused registration must not cost the session its portal. The name is tried twice, once
// directly and once by the probe's constructor; both leave the registry's list empty, and the
// shortcuts version still reads 1.
TEST_F(PortalSessionProbeTest, ARegistryThatRefusesTheNameLeavesThePortalsInUse)
{
    FakeDesktopPortal portal({{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}, {kRegistry, 1}});
    ASSERT_TRUE(portal.isRegistered());
    // Not installed: the registry knows no desktop entry of that name.
    EXPECT_FALSE(PortalSessionProbe::registerApplication(QDBusConnection::sessionBus(), kApplication));
    const PortalSessionProbe probe(displayOf(Type::Wayland), QDBusConnection::sessionBus(), kApplication,
                                   QStringLiteral("/nowhere"));
    EXPECT_TRUE(portal.registeredApplications().isEmpty());
    EXPECT_EQ(probe.probe().globalShortcutsPortal, 1u);
}

// The bus starts the desktop portal at the first call to it. At a first login on a busy machine the
// portal took its name seven seconds later, longer than the answers to the registry and to two
// interfaces were waited for: those read as missing for the whole run. The probe waits for the start
// and then asks.
TEST(PortalSessionProbeStartTest, APortalTheBusStartsSlowlyIsAskedOnceItHasStarted)
{
    if (!PrivateSessionBus::available()) {
        GTEST_SKIP() << "needs dbus-daemon and the D-Bus session configuration";
    }
    // Declared before the bus and so destroyed after it: the directory with the service file has
    // to last as long as the daemon that may start the portal from it.
    QTemporaryDir services;
    QFile service(services.filePath(QStringLiteral("org.freedesktop.portal.Desktop.service")));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    // The Exec line starts the test portal program, which holds back its name for 7000 ms and then
    // offers the versions 1, 2 and 5. Three different numbers make sure that each answer lands in
    // its own field.
    service.write("[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=" +
                  buildTreePath(KESTRO_TEST_PORTAL).toUtf8() +
                  " --take-name-after-ms 7000 org.freedesktop.portal.GlobalShortcuts=1"
                  " org.freedesktop.portal.RemoteDesktop=2 org.freedesktop.portal.ScreenCast=5\n");
    // Closing flushes the text to disk. It must happen before bus.start(), or the daemon could
    // read an empty or partial service file.
    service.close();
    PrivateSessionBus bus;
    const std::optional<QString> failed = bus.start(services.path());
    ASSERT_FALSE(failed) << failed->toStdString();

    // The probe gets a connection to the private bus. On the user's session bus a desktop portal
    // that is already running would answer, and the slow start would never be exercised.
    const PortalSessionProbe probe(displayOf(Type::Wayland), bus.connect(QStringLiteral("probe")),
                                   kApplication, QStringLiteral("/nowhere"));
    const SessionCapabilities capabilities = probe.probe();
    EXPECT_EQ(capabilities.globalShortcutsPortal, 1u);
    EXPECT_EQ(capabilities.remoteDesktopPortal, 2u);
    EXPECT_EQ(capabilities.screenCastPortal, 5u);
}

// The fake offers the shortcuts interface and a registry that would accept the name, so the
// version 0 and the empty list can only come from the session's type. A portal that was merely
// absent would prove nothing here.
TEST_F(PortalSessionProbeTest, AnX11SessionLeavesThePortalAlone)
{
    FakeDesktopPortal portal({{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}, {kRegistry, 1}});
    portal.install(kApplication);
    const PortalSessionProbe probe(displayOf(Type::X11), QDBusConnection::sessionBus(), kApplication,
                                   QStringLiteral("/nowhere"));
    const SessionCapabilities capabilities = probe.probe();
    EXPECT_EQ(capabilities.globalShortcutsPortal, 0u);
    EXPECT_EQ(capabilities.keyRoute(), Route::X11);
    EXPECT_TRUE(portal.registeredApplications().isEmpty());
}

// No fake is started, so the name has no owner unless the bus has a desktop portal of its own. An
// interface that nobody answers for reads as version 0 and is not an error.
TEST_F(PortalSessionProbeTest, WithoutThePortalAWaylandSessionSeesNoKeysInNativeWindows)
{
    const PortalSessionProbe probe(displayOf(Type::Wayland), QDBusConnection::sessionBus(), kApplication,
                                   QStringLiteral("/nowhere"));
    const SessionCapabilities capabilities = probe.probe();
    EXPECT_EQ(capabilities.globalShortcutsPortal, 0u);
    // XWayland's XInput2 sees only X11 clients' keys.
    EXPECT_TRUE(capabilities.xInput2);
    // The X11 route is not taken although XInput2 is there: in a Wayland session it would miss the
    // keys typed into native windows, so no route is reported at all.
    EXPECT_EQ(capabilities.keyRoute(), Route::None);
}

// Without a remote desktop portal, a uinput device the user may write lets the application's own
// virtual keyboard type into native windows; without XWayland nothing else could.
TEST_F(PortalSessionProbeTest, AWritableUinputDeviceTypesWhereNoPortalDoes)
{
    QTemporaryDir dir;
    // An ordinary file can play the device because the test needs nothing but its permissions.
    // Opening it for writing creates it, and nothing is written to it.
    QFile device(dir.filePath(QStringLiteral("uinput")));
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    auto display = displayOf(Type::Wayland);
    const PortalSessionProbe probe(std::move(display), QDBusConnection::sessionBus(), kApplication,
                                   QStringLiteral("/nowhere"), device.fileName());
    // A copy the test may change. The fields are then altered one by one to see which of them
    // canSynthesizeInput() depends on, without building another probe.
    SessionCapabilities capabilities = probe.probe();
    EXPECT_TRUE(capabilities.uinputWritable);
    // Takes XWayland away. With no portal and no X11 left, uinput is the remaining way to type, so
    // the answer is true now and turns false once uinputWritable is cleared too.
    capabilities.x11Display = capabilities.xTest = false;
    EXPECT_TRUE(capabilities.canSynthesizeInput());
    capabilities.uinputWritable = false;
    EXPECT_FALSE(capabilities.canSynthesizeInput());

    ASSERT_TRUE(device.setPermissions(QFileDevice::ReadOwner));
    // Root may write a file whatever its permission bits say, so the check would fail there for no
    // fault of the probe. For other users it also shows that probe() looks at the device anew at
    // each call.
    if (::geteuid() != 0) {
        EXPECT_FALSE(probe.probe().uinputWritable) << "a device the user may not write";
    }
    // A path where no file exists must read as not writable, the same answer as for a file without
    // write permission.
    const PortalSessionProbe missing(displayOf(Type::Wayland), QDBusConnection::sessionBus(), kApplication,
                                     QStringLiteral("/nowhere"), dir.filePath(QStringLiteral("none")));
    EXPECT_FALSE(missing.probe().uinputWritable);
}

// A wlroots compositor offers its virtual-keyboard protocol, found once at the start; one without it
// (as Mutter) leaves the uinput device the road. Sway is a wlroots compositor, whose XWayland window
// manager gives every window it maps the keyboard; the seat-only compositor is none.
TEST_F(PortalSessionProbeTest, TheCompositorsVirtualKeyboardProtocolIsFoundAtTheStart)
{
    if (!HeadlessSway::installed()) {
        GTEST_SKIP() << "sway is not installed (scripts/setup-deps installs it)";
    }
    HeadlessSway sway;
    const std::optional<QString> failed = sway.start();
    ASSERT_FALSE(failed) << failed->toStdString();
    ScopedEnvironment environment;
    // Must come before the probe is built: the compositor is looked up through WAYLAND_DISPLAY at
    // the start, and a later change would not reach this probe.
    environment.set("WAYLAND_DISPLAY",
                    sway.clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY")).toUtf8());
    PortalSessionProbe probe(waylandDisplay(), QDBusConnection::sessionBus(), kApplication,
                             QStringLiteral("/nowhere"));
    EXPECT_TRUE(probe.probe().virtualKeyboardProtocol);
    EXPECT_TRUE(probe.probe().wlrootsCompositor);
    EXPECT_EQ(probe.probe().typingRoute(), Typing::VirtualKeyboardProtocol);
    // Losing the keyboard changes the route but not the finding. The probe goes over to X11 at its
    // next probe() call, without being built again.
    probe.setVirtualKeyboardLost(true);
    EXPECT_EQ(probe.probe().typingRoute(), Typing::X11)
        << "the road taken at the start is gone: XWayland windows alone";

    // A second compositor needs a second probe, because the first one keeps what it learned from
    // sway. The variable is pointed at the new socket before that probe is built.
    const SeatOnlyCompositor seatOnly;
    ASSERT_TRUE(seatOnly.isListening());
    environment.set("WAYLAND_DISPLAY", seatOnly.socket().toUtf8());
    const PortalSessionProbe without(waylandDisplay(), QDBusConnection::sessionBus(), kApplication,
                                     QStringLiteral("/nowhere"));
    EXPECT_FALSE(without.probe().virtualKeyboardProtocol);
    EXPECT_FALSE(without.probe().wlrootsCompositor);
    EXPECT_EQ(without.probe().typingRoute(), Typing::X11) << "XWayland windows alone";
}

// Cage, a wlroots compositor whose releases before 0.2 offer no virtual keyboard: a wlroots one all
// the same; without the protocol text reaches its XWayland windows alone, with it the compositor's
// virtual keyboard types.
TEST_F(PortalSessionProbeTest, CageIsAWlrootsCompositorWhoseVirtualKeyboardIsSeenWhenItHasOne)
{
    if (!HeadlessCage::installed()) {
        GTEST_SKIP() << "cage is not installed (scripts/setup-deps installs it)";
    }
    HeadlessCage cage;
    const std::optional<QString> failed = cage.start();
    ASSERT_FALSE(failed) << failed->toStdString();
    ScopedEnvironment environment;
    environment.set("WAYLAND_DISPLAY",
                    cage.clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY")).toUtf8());
    // The uinput path leads nowhere, so a writable device on the test machine cannot change the
    // result: with one, a cage without the protocol would give the Uinput route where X11 is
    // expected.
    const PortalSessionProbe probe(waylandDisplay(), QDBusConnection::sessionBus(), kApplication,
                                   QStringLiteral("/nowhere"), QStringLiteral("/nowhere/uinput"));
    // The expectation is taken from the running cage itself, not from its version, so the test
    // holds for releases with and without the protocol.
    const bool offered = cage.offersGlobal("zwp_virtual_keyboard_manager_v1");
    EXPECT_TRUE(probe.probe().wlrootsCompositor);
    EXPECT_EQ(probe.probe().virtualKeyboardProtocol, offered);
    EXPECT_EQ(probe.probe().typingRoute(), offered ? Typing::VirtualKeyboardProtocol : Typing::X11)
        << (offered ? "the compositor's virtual keyboard" : "XWayland windows alone");
}

// Each row sets the fields typingRoute() looks at and names the route expected. The order is the
// portal, the compositor's keyboard, uinput, then X11. A route that was declined or lost is not
// replaced by uinput: with remoteDesktop 1, protocol and uinput all present but declined set, the
// answer is X11, and without XWayland it is None.
TEST(SessionCapabilitiesTest, TheTypingRouteTakesThePortalThenTheCompositorThenUinput)
{
    const struct
    {
        const char* name;
        Type type;
        uint remoteDesktop;
        bool protocol;
        bool uinput;
        Typing route;
        // One flag stands for both losses: the loop copies it to remoteDesktopDeclined and to
        // virtualKeyboardLost. Which of the two matters depends on the row, as remoteDesktop 1
        // puts the portal first and 0 the compositor. The defaults let the plain rows leave out
        // both trailing fields.
        bool declined = false;
        bool xWayland = true;
    } cases[] = {
        {"x11", Type::X11, 1, true, true, Typing::X11},
        {"all three", Type::Wayland, 1, true, true, Typing::RemoteDesktopPortal},
        {"the portal refused or lost: XWayland's windows", Type::Wayland, 1, true, true, Typing::X11, true},
        {"the portal refused or lost without XWayland", Type::Wayland, 1, true, true, Typing::None, true,
         false},
        {"the compositor and uinput", Type::Wayland, 0, true, true, Typing::VirtualKeyboardProtocol},
        {"the compositor's keyboard lost: XWayland's windows", Type::Wayland, 0, true, true, Typing::X11,
         true},
        {"uinput alone", Type::Wayland, 0, false, true, Typing::Uinput},
        {"none: XWayland's windows", Type::Wayland, 0, false, false, Typing::X11},
    };
    for (const auto& c : cases) {
        // A fresh set for each row, so that nothing set for one case leaks into the next. Fields
        // the table does not name keep their X11 session values.
        SessionCapabilities capabilities = FakeSessionProbe::x11Session();
        capabilities.sessionType = c.type;
        capabilities.remoteDesktopPortal = c.remoteDesktop;
        capabilities.virtualKeyboardProtocol = c.protocol;
        capabilities.uinputWritable = c.uinput;
        capabilities.remoteDesktopDeclined = c.declined;
        capabilities.virtualKeyboardLost = c.declined;
        capabilities.x11Display = c.xWayland;
        EXPECT_EQ(capabilities.typingRoute(), c.route) << c.name;
    }
}

// The rows give a less preferred source along with the better one to prove the order: readable
// evdev devices change nothing on X11 or beside the portal, and count on Wayland once the portal's
// version is 0.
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

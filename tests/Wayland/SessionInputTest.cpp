#include "App/SessionInput.h"

#include "FakeDesktopPortal.h"
#include "Platform/Fake/FakeVirtualKeyboard.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "Platform/SyntheticKeyLedger.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "Platform/Wayland/RemoteDesktopKeyboard.h"
#include "SeatOnlyCompositor.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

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

// An environment variable set, or taken away, for one scope.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_was(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~EnvironmentVariable() { set(m_was); }

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value) {
            qputenv(m_name, *value);
        } else {
            qunsetenv(m_name);
        }
    }

    const char* m_name;
    std::optional<QByteArray> m_was;
};

// The roads a paste chord can take, as seen at the other end of each.
enum class Road
{
    Portal,
    CompositorKeyboard,
    UinputKeyboard,
    XTest,
    Nothing,
};

Road roadOf(SessionCapabilities::TypingRoute route)
{
    switch (route) {
    case SessionCapabilities::TypingRoute::RemoteDesktopPortal:
        return Road::Portal;
    case SessionCapabilities::TypingRoute::VirtualKeyboardProtocol:
        return Road::CompositorKeyboard;
    case SessionCapabilities::TypingRoute::Uinput:
        return Road::UinputKeyboard;
    case SessionCapabilities::TypingRoute::X11:
        return Road::XTest;
    case SessionCapabilities::TypingRoute::None:
        break;
    }
    return Road::Nothing;
}

// What becomes of the compositor's virtual keyboard the application asks for.
enum class CompositorKeyboard
{
    Made,
    Refused,
    // Made, then its connection breaks before the paste.
    Lost,
};

// What the desktop answers the application's request for the portal's remote desktop keyboard.
enum class PortalKeyboard
{
    Granted,
    // The user declines the desktop's dialog.
    Refused,
    // The portal cannot make the session.
    Failed,
    // Granted, then the desktop closes the session before the paste.
    Lost,
};

struct TypingSession
{
    const char* name;
    bool remoteDesktopPortal;
    // The compositor offers its virtual-keyboard protocol.
    bool virtualKeyboardProtocol;
    bool uinputWritable;
    // The uinput device is made into a keyboard; it is refused otherwise.
    bool uinputMade;
    // XWayland with XTEST.
    bool xwayland;
    SessionCapabilities::TypingRoute route;
    CompositorKeyboard compositorKeyboard = CompositorKeyboard::Made;
    PortalKeyboard portalKeyboard = PortalKeyboard::Granted;
};

// Whatever the session offers, typingRoute() names the road the paste chord really takes: the one
// the probe finds, or, where that one cannot be opened, the one the keys fall back to.
TEST(SessionInputRoadTest, TypingRouteNamesTheRoadThePasteChordTook)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no D-Bus session bus";
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "the window must be an X window";
    }
    using Route = SessionCapabilities::TypingRoute;
    const TypingSession sessions[] = {
        {"portal", true, false, false, false, true, Route::RemoteDesktopPortal},
        {"portal keyboard refused", true, false, false, false, true, Route::X11, CompositorKeyboard::Made,
         PortalKeyboard::Refused},
        {"portal session failed", true, false, false, false, true, Route::X11, CompositorKeyboard::Made,
         PortalKeyboard::Failed},
        {"portal keyboard lost", true, false, false, false, true, Route::X11, CompositorKeyboard::Made,
         PortalKeyboard::Lost},
        {"compositor keyboard", false, true, true, true, true, Route::VirtualKeyboardProtocol},
        {"compositor keyboard refused", false, true, true, true, true, Route::X11,
         CompositorKeyboard::Refused},
        {"compositor keyboard lost", false, true, true, true, true, Route::X11, CompositorKeyboard::Lost},
        {"uinput made", false, false, true, true, true, Route::Uinput},
        {"uinput refused", false, false, true, false, true, Route::X11},
        {"none", false, false, false, false, false, Route::None},
    };
    const QList<FakeVirtualKeyboard::Key> chord{
        {KEY_LEFTCTRL, true}, {KEY_V, true}, {KEY_V, false}, {KEY_LEFTCTRL, false}};
    const QList<Key> portalChord{{QStringLiteral("keycode"), KEY_LEFTCTRL, 1},
                                 {QStringLiteral("keycode"), KEY_V, 1},
                                 {QStringLiteral("keycode"), KEY_V, 0},
                                 {QStringLiteral("keycode"), KEY_LEFTCTRL, 0}};
    for (const TypingSession& session : sessions) {
        SCOPED_TRACE(session.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString uinput = folder.filePath(QStringLiteral("uinput"));
        if (session.uinputWritable) {
            QFile device(uinput);
            ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("input")));
        FakeDesktopPortal portal(session.remoteDesktopPortal ? QHash<QString, uint>{{kRemoteDesktop, 2}}
                                                             : QHash<QString, uint>{});
        ASSERT_TRUE(portal.isRegistered()) << "another desktop portal holds the name on this bus";
        if (session.portalKeyboard == PortalKeyboard::Refused) {
            portal.answer(QStringLiteral("Start"), 1);
        }
        if (session.portalKeyboard == PortalKeyboard::Failed) {
            portal.answer(QStringLiteral("CreateSession"), 2);
        }
        std::optional<SeatOnlyCompositor> compositor;
        if (session.virtualKeyboardProtocol) {
            compositor.emplace(std::nullopt, SeatOnlyCompositor::VirtualKeyboards::Refused);
            ASSERT_TRUE(compositor->isListening());
        }
        const EnvironmentVariable wayland(
            "WAYLAND_DISPLAY", compositor ? std::optional(compositor->socket().toLocal8Bit()) : std::nullopt);
        // Without XWayland no X server answers the application's own connections.
        const EnvironmentVariable display("DISPLAY", session.xwayland ? std::optional(qgetenv("DISPLAY"))
                                                                      : std::optional(QByteArray()));
        auto displayProbe = std::make_unique<FakeSessionProbe>();
        displayProbe->capabilities.sessionType = SessionCapabilities::SessionType::Wayland;
        displayProbe->capabilities.waylandDisplay = compositor.has_value();
        displayProbe->capabilities.x11Display = session.xwayland;
        displayProbe->capabilities.xTest = session.xwayland;
        PortalSessionProbe probe(std::move(displayProbe), QDBusConnection::sessionBus(),
                                 QStringLiteral("io.kestro.Kestro"), folder.filePath(QStringLiteral("input")),
                                 uinput);

        FakeVirtualKeyboard* compositorKeys = nullptr;
        std::function<void()> compositorKeyboardClosed;
        FakeVirtualKeyboard* uinputKeys = nullptr;
        const SessionInput::Keyboards keyboards{
            [&](const QByteArray&, std::function<void()> closed) -> std::unique_ptr<VirtualKeyboard> {
                if (session.compositorKeyboard == CompositorKeyboard::Refused) {
                    return nullptr;
                }
                auto keyboard = std::make_unique<FakeVirtualKeyboard>();
                compositorKeys = keyboard.get();
                compositorKeyboardClosed = std::move(closed);
                return keyboard;
            },
            [&]() -> std::unique_ptr<VirtualKeyboard> {
                if (!session.uinputMade) {
                    return nullptr;
                }
                auto keyboard = std::make_unique<FakeVirtualKeyboard>();
                uinputKeys = keyboard.get();
                return keyboard;
            }};
        UserDefaults defaults(folder.filePath(QStringLiteral("Kestro.conf")));
        SyntheticKeyLedger ledger;
        FakeActiveWindowTracker front;
        SessionInput input(probe, defaults, &ledger, front, nullptr, keyboards);
        const std::unique_ptr<PasteKeystrokePoster> paste = input.takePasteKeystrokes();
        ASSERT_TRUE(paste);
        if (session.compositorKeyboard == CompositorKeyboard::Lost) {
            ASSERT_TRUE(compositorKeys && compositorKeyboardClosed);
            compositorKeys->open = false;
            compositorKeyboardClosed();
        }
        QWidget window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kSessionInputWaitMs));
        input.startAfterFirstWindow(window);
        const bool portalStarts =
            session.remoteDesktopPortal && (session.portalKeyboard == PortalKeyboard::Granted ||
                                            session.portalKeyboard == PortalKeyboard::Lost);
        if (portalStarts) {
            // The restore token is kept as the keyboard starts.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return defaults.contains(QLatin1String(RemoteDesktopKeyboard::kRestoreTokenKey)); },
                kSessionInputWaitMs));
        }
        if (session.portalKeyboard == PortalKeyboard::Lost) {
            portal.closeSession();
        }
        if (session.remoteDesktopPortal && session.portalKeyboard != PortalKeyboard::Granted) {
            // The application hears of the refusal or the end through the portal's answer or signal.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return probe.probe().remoteDesktopDeclined; }, kSessionInputWaitMs));
        }

        paste->postPaste();
        if (session.remoteDesktopPortal && session.portalKeyboard == PortalKeyboard::Granted) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return portal.keys().size() >= 4; }, kSessionInputWaitMs));
        }
        if (session.remoteDesktopPortal) {
            // A key sent to the portal before this call has been handled once it answers.
            ASSERT_GT(PortalSessionProbe::portalVersion(QDBusConnection::sessionBus(), kRemoteDesktop), 0u);
        }
        QList<Road> took;
        if (portal.keys() == portalChord) {
            took.append(Road::Portal);
        }
        if (compositorKeys && compositorKeys->keys == chord) {
            took.append(Road::CompositorKeyboard);
        }
        if (uinputKeys && uinputKeys->keys == chord) {
            took.append(Road::UinputKeyboard);
        }
        if (ledger.take(KEY_LEFTCTRL, true) && ledger.take(KEY_V, true) && ledger.take(KEY_V, false) &&
            ledger.take(KEY_LEFTCTRL, false)) {
            took.append(Road::XTest);
        }
        if (took.isEmpty()) {
            took.append(Road::Nothing);
        }

        const SessionCapabilities::TypingRoute route = probe.probe().typingRoute();
        EXPECT_EQ(route, session.route);
        EXPECT_EQ(took, QList<Road>{roadOf(route)});
    }
}

} // namespace

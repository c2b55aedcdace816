#include "AppLog.h"
#include "AssistantPeer.h"
#include "AudioSamples.h"
#include "ChildProcessReaper.h"
#include "CompiledKeymap.h"
#include "DemoAccount.h"
#include "EndToEndSession.h"
#include "FakeDesktopPortal.h"
#include "HeadlessCage.h"
#include "HeadlessSway.h"
#include "HeldDictation.h"
#include "KestroProcess.h"
#include "KestroSandbox.h"
#include "Platform/Wayland/CompositorVirtualKeyboard.h"
#include "TestServer.h"
#include "TextClient.h"
#include "TranscribePeer.h"
#include "VirtualPointer.h"
#include "XTestDisplay.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <linux/input-event-codes.h>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>

// The application in a Wayland session of a wlroots compositor, as a Sway user meets it: a headless
// Sway with XWayland, where the application's windows are XWayland's; the push-to-talk key from
// the desktop portal's global shortcuts (the test's portal on the session bus, holding the binding
// from an earlier run), and the dictated text pasted into a native Wayland window through the
// compositor's own clipboard and the virtual keyboard it offers; the companion's island clicked and
// typed into through a mouse and a keyboard of the test's own on the compositor's seat. The desktop
// has no remote desktop portal and no uinput device.
// A namespace of its own: this file shares a batch with the folder's other suites.
namespace WaylandDictation {

namespace {

using namespace EndToEndSession;
using SampleFormat = AudioStreamFormat::SampleFormat;

constexpr int kCeilingMs = 60000;
constexpr int kSignInAttemptMs = 5000;
constexpr int kSignInAttempts = 6;
constexpr quint16 kPushToTalkKeyCode = 97;
constexpr int kTranscriptChunks = 6;
constexpr double kToneSeconds = 0.5;
const auto kAuth = QStringLiteral("kestro.Auth");
const auto kInstanceChannel = QStringLiteral("kestro.InstanceChannel");
const auto kPushToTalk = QStringLiteral("push-to-talk-%1").arg(kPushToTalkKeyCode);
const auto kCompanion = QStringLiteral("companion");
const auto kIsland = QStringLiteral("kestro.Island");
const auto kFieldTakes = QStringLiteral("the field takes the keyboard");
const auto kFieldLetsGo = QStringLiteral("the field lets the keyboard go");
constexpr QSize kOutput{1280, 720};
constexpr quint16 kQuestionKeys[] = {KEY_H, KEY_E, KEY_L, KEY_L, KEY_O};
const auto kQuestion = QStringLiteral("hello");
// How far above the bottom of the open island's window the middle of its input bar lies: the
// shadow's margin, the body's bottom margin, the footer, the rows' spacing and half the bar.
constexpr int kInputBarFromBottom = 36 + 12 + 26 + 10 + 20;
// A click that came while the island still grew may miss the field: the island is opened and
// clicked again, this far to the right each time, so that two clicks never read as a double click.
constexpr int kFieldClicks = 5;
constexpr int kFieldClickMs = 5000;
constexpr int kClickSpacing = 40;
// How long the island's window keeps its frame before it counts as grown.
constexpr int kSettledMs = 500;
// Where the pointer rests off the island, which closes: over the main window, which Sway then focuses.
constexpr QPoint kAway{100, 600};

bool waitUntil(const std::function<bool()>& condition, int ceilingMs = kCeilingMs)
{
    return QTest::qWaitFor(condition, ceilingMs);
}

class WaylandDictationTest : public ::testing::Test
{
protected:
    explicit WaylandDictationTest(std::unique_ptr<HeadlessWlroots> made =
                                      std::make_unique<HeadlessSway>(HeadlessSway::XWayland::Enabled))
        : m_compositor(std::move(made)), compositor(*m_compositor)
    {}

    virtual bool compositorInstalled() const { return HeadlessSway::installed(); }

    // Return as the user's keyboard presses it: a keyboard of the test's own on the compositor's seat.
    virtual void pressReturn()
    {
        if (!m_keyboard) {
            auto made = CompositorVirtualKeyboard::create(
                compiledKeymap("us"),
                compositor.clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY")));
            ASSERT_TRUE(made) << CompositorVirtualKeyboard::describe(made.error()).toStdString();
            m_keyboard = std::move(*made);
        }
        m_keyboard->key(KEY_ENTER, true);
        m_keyboard->key(KEY_ENTER, false);
    }

    void SetUp() override
    {
        if (const QString missing = missingPart(); !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        if (!compositorInstalled() || !HeadlessWlroots::xwaylandInstalled()) {
            GTEST_SKIP() << "the compositor, xwayland or xhost is not installed (scripts/setup-deps installs "
                            "them)";
        }
        ASSERT_TRUE(reaper.isActive());
        ASSERT_TRUE(forgetStoredSession());
        ASSERT_TRUE(portal.isRegistered()) << "another desktop portal holds the name";
        // Both of the application's shortcuts, bound at an earlier start.
        portal.remember({{kPushToTalk, {}, {}}, {kCompanion, {}, {}}});
        const std::optional<QString> failed = compositor.start();
        ASSERT_FALSE(failed) << failed->toStdString();
        DemoAccount(server).install();
        const Result<void, QString> started = server.start();
        ASSERT_TRUE(started) << started.error().toStdString();
        sandbox = std::make_unique<KestroSandbox>(server);
        sandbox->finishSetup(kPushToTalkKeyCode, true);
        ASSERT_TRUE(sandbox->isValid());
        log = std::make_unique<AppLog>(sandbox->logFolder());
    }

    void TearDown() override
    {
        if (HasFailure() && kestro) {
            std::cerr << "--- kestro output ---\n" << kestro->output().toStdString() << "--- end ---\n";
        }
    }

    // The session as Sway's user has it: Wayland with XWayland, no X11 session of its own.
    QProcessEnvironment waylandEnvironment() const
    {
        QProcessEnvironment environment = sandbox->environment();
        const QProcessEnvironment wayland = compositor.clientEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("DISPLAY"), compositor.xDisplay());
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SWAYSOCK"}) {
            if (wayland.contains(QLatin1String(name))) {
                environment.insert(QLatin1String(name), wayland.value(QLatin1String(name)));
            }
        }
        return environment;
    }

    void launch()
    {
        kestro = std::make_unique<KestroProcess>(*sandbox);
        kestro->setEnvironment(waylandEnvironment());
        ASSERT_TRUE(kestro->start());
        ASSERT_TRUE(waitUntil([&] {
            return log->contains(kestro->pid(), kInstanceChannel, "First instance");
        })) << kestro->output().toStdString();
    }

    // Return on the sign-in screen, whose sign-in button is the default: the compositor gives the
    // newest window, the application's main window, the keyboard; the screen may still be on its
    // way, so the key is pressed again until a sign-in starts.
    void signIn()
    {
        const auto signInStarted = [&] {
            return log->contains(kestro->pid(), kAuth,
                                 QStringLiteral("AuthService: открываем OAuth session"));
        };
        for (int attempt = 0; attempt < kSignInAttempts && !signInStarted(); ++attempt) {
            ASSERT_NO_FATAL_FAILURE(pressReturn());
            waitUntil(signInStarted, kSignInAttemptMs);
        }
        ASSERT_TRUE(signInStarted()) << "Return on the main window started no sign-in";
        ASSERT_TRUE(waitUntil([&] {
            return log->contains(kestro->pid(), kAuth, QStringLiteral("AuthService: авторизован"));
        })) << "the sign-in did not complete";
    }

    // The native text field, the newest window: the compositor gives it the keyboard.
    void startNativeField()
    {
        QProcessEnvironment environment = compositor.clientEnvironment();
        client.setEnvironment(environment);
        ASSERT_TRUE(client.start());
        ASSERT_TRUE(waitUntil([&] { return client.window().has_value(); })) << client.errors().toStdString();
    }

    // The server's `session`-th dictation: the desktop reports the shortcut held while a tone plays
    // into the speaker, and its release once the running transcript is complete.
    void dictate(int session)
    {
        auto* transcription = server.findChild<TranscribePeer*>();
        ASSERT_NE(transcription, nullptr);
        const QString tonePath = toneDir.filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(
            AudioSamples::writeToneWav(tonePath, {48000, 1, SampleFormat::Float32}, kToneSeconds, 440, 0.1f));
        ASSERT_TRUE(waitUntil([&] {
            return log->contains(kestro->pid(), QStringLiteral("kestro.PortalShortcuts"),
                                 QStringLiteral("→ PortalShortcutKeySource::State::Bound"));
        })) << log->text().toStdString();
        HeldDictation::run(
            *transcription, session, tonePath, kTranscriptChunks, [&] { portal.activate(kPushToTalk); },
            [&] { portal.deactivate(kPushToTalk); }, kCeilingMs);
    }

    struct TopLevel
    {
        unsigned long window = 0;
        QRect frame;
    };

    // The shown top-level X windows of the compositor's XWayland, bottom first: the unmanaged ones
    // or the others.
    std::vector<TopLevel> topLevels(bool unmanaged) const
    {
        Display* display = XOpenDisplay(compositor.xDisplay().toLocal8Bit().constData());
        if (!display) {
            return {};
        }
        std::vector<TopLevel> found;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.map_state == IsViewable && bool(attributes.override_redirect) == unmanaged) {
                    found.push_back({children[i],
                                     QRect(attributes.x, attributes.y, attributes.width, attributes.height)});
                }
            }
            XFree(children);
        }
        XCloseDisplay(display);
        return found;
    }

    // The application's window that hangs from the middle of the output's top edge; none while it
    // does not show.
    std::optional<TopLevel> island() const
    {
        for (const TopLevel& window : topLevels(true)) {
            if (window.frame.y() == 0 && window.frame.width() > 1 &&
                std::abs(window.frame.center().x() - kOutput.width() / 2) <= 1) {
                return window;
            }
        }
        return std::nullopt;
    }

    // Whether the X pointer, which XWayland moves only while the compositor has the pointer over
    // one of its windows, is at the point over the window, as XWayland stacks its windows.
    bool pointerOver(unsigned long window, QPoint point) const
    {
        Display* display = XOpenDisplay(compositor.xDisplay().toLocal8Bit().constData());
        if (!display) {
            return false;
        }
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int mask = 0;
        const bool over = XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY,
                                        &x, &y, &mask) &&
                          child == window && QPoint(rootX, rootY) == point;
        XCloseDisplay(display);
        return over;
    }

    int islandLogged(const QString& message) const
    {
        return int(log->messages(kestro->pid(), kIsland).filter(message).size());
    }

    int questionsAsked() const
    {
        int asked = 0;
        for (const AssistantPeer::Connection& connection :
             server.findChild<AssistantPeer*>()->connections()) {
            for (const QJsonObject& utterance : connection.ofType(QStringLiteral("utterance"))) {
                asked += utterance.value(QLatin1String("text")).toString() == kQuestion ? 1 : 0;
            }
        }
        return asked;
    }

    // The island's frame once it has kept it a while; none when it does not.
    std::optional<QRect> settledIsland()
    {
        std::optional<QRect> frame;
        QDeadlineTimer still(kSettledMs);
        const bool settled = waitUntil([&] {
            const std::optional<TopLevel> now = island();
            const std::optional<QRect> seen = now ? std::optional(now->frame) : std::nullopt;
            if (seen != frame) {
                frame = seen;
                still.setRemainingTime(kSettledMs);
            }
            return frame && still.hasExpired();
        });
        return settled ? frame : std::nullopt;
    }

    // The pointer comes from off the island to the closed island, which opens under it; the open
    // island's frame once it has grown, as a user sees it before clicking.
    std::optional<QRect> openIsland(VirtualPointer& pointer)
    {
        if (!pointer.moveTo(kAway)) {
            return std::nullopt;
        }
        const std::optional<QRect> closed = settledIsland();
        if (!closed || !pointer.moveTo(closed->center())) {
            return std::nullopt;
        }
        std::optional<QRect> open;
        waitUntil([&] {
            open = settledIsland();
            return open && open->height() > closed->height();
        });
        return open && open->height() > closed->height() ? open : std::nullopt;
    }

    // Opens the island and clicks into its field until the field takes the keyboard for the
    // `hold`-th time; the field's keyboard is held once that is logged.
    void clickIntoField(VirtualPointer& pointer, int hold)
    {
        for (int attempt = 0; attempt < kFieldClicks && islandLogged(kFieldTakes) < hold; ++attempt) {
            const std::optional<QRect> open = openIsland(pointer);
            ASSERT_TRUE(open) << "the island did not open under the pointer";
            const QPoint field{open->center().x() + attempt * kClickSpacing,
                               open->bottom() - kInputBarFromBottom};
            ASSERT_TRUE(pointer.moveTo(field));
            ASSERT_TRUE(waitUntil([&] { return island() && pointerOver(island()->window, field); }))
                << "XWayland has no pointer over the island's field";
            ASSERT_TRUE(pointer.click());
            waitUntil([&] { return islandLogged(kFieldTakes) >= hold; }, kFieldClickMs);
        }
        ASSERT_EQ(islandLogged(kFieldTakes), hold)
            << "clicking the island's field did not give it the keyboard";
        // The compositor gives the keyboard to the hold a moment after the click: keys before that
        // went to the window that had it.
        ASSERT_TRUE(waitUntil([&] {
            return log->messages(kestro->pid(), QStringLiteral("kestro.KeyboardHold"))
                       .filter(QStringLiteral("The keyboard is held for the window"))
                       .size() >= hold;
        }));
    }

    TestServer server;
    FakeDesktopPortal portal{{{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}}};
    std::unique_ptr<HeadlessWlroots> m_compositor;
    HeadlessWlroots& compositor;
    std::unique_ptr<CompositorVirtualKeyboard> m_keyboard;
    std::unique_ptr<KestroSandbox> sandbox;
    std::unique_ptr<AppLog> log;
    // Before the processes: it ends what they leave behind once they are gone.
    ChildProcessReaper reaper;
    std::unique_ptr<KestroProcess> kestro;
    TextClient client;
    QTemporaryDir toneDir;
};

} // namespace

// Three dictations in a row, each pasted after the one before.
TEST_F(WaylandDictationTest, TheDesktopsShortcutDictatesIntoANativeWaylandTextField)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(startNativeField());

    QString expected;
    for (int session = 0; session < 3; ++session) {
        ASSERT_NO_FATAL_FAILURE(dictate(session)) << "dictation " << session;
        // The demo server's final transcript, as its text transform hands it back for pasting.
        expected += QStringLiteral("Проверка диктовки.");
        ASSERT_TRUE(waitUntil([&] { return client.text() == expected; }))
            << "dictation " << session << ": " << client.text().toStdString();
        // The next press waits until the overlay has gone, as a user's would.
        ASSERT_TRUE(waitUntil([&] {
            const QStringList states = log->messages(kestro->pid(), QStringLiteral("kestro.OverlayState"));
            return states.count(QStringLiteral("overlay hidden")) >= session + 1 &&
                   states.last() == QLatin1String("overlay hidden");
        })) << "dictation "
            << session;
    }
    EXPECT_TRUE(log->contains(kestro->pid(), QStringLiteral("kestro.VirtualKeyboard"),
                              QStringLiteral("The compositor's virtual keyboard is open")))
        << log->text().toStdString();
}

// The companion's island over the application's own main window, which Sway floats and, focused as
// the pointer passes over it, raises above every other X window, the island too: clicks into the
// island's field, each after the main window got the keyboard again, reach the field, and the
// question typed there reaches the assistant; the native window gets none of the typing.
TEST_F(WaylandDictationTest, TheIslandsFieldTakesClicksOverTheMainWindowSwayFocused)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(startNativeField());
    const QString display = compositor.clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY"));
    auto made = CompositorVirtualKeyboard::create(compiledKeymap("us"), display);
    ASSERT_TRUE(made) << CompositorVirtualKeyboard::describe(made.error()).toStdString();
    const std::unique_ptr<CompositorVirtualKeyboard> keyboard = std::move(*made);
    const std::unique_ptr<VirtualPointer> pointer = VirtualPointer::create(display, kOutput);
    ASSERT_TRUE(pointer) << "the compositor took no virtual pointer";
    const auto tap = [&](quint16 key) {
        keyboard->key(key, true);
        keyboard->key(key, false);
    };

    ASSERT_TRUE(waitUntil([&] {
        return log->contains(kestro->pid(), QStringLiteral("kestro.PortalShortcuts"),
                             QStringLiteral("→ PortalShortcutKeySource::State::Bound"));
    })) << log->text().toStdString();
    portal.activate(kCompanion);
    portal.deactivate(kCompanion);
    ASSERT_TRUE(waitUntil([&] {
        return log->contains(kestro->pid(), QStringLiteral("kestro.VoiceLayer"),
                             QStringLiteral("фаза: подключаюсь… → слушаю"));
    })) << "the companion's shortcut did not switch it on";
    // Straight onto the island: the pointer passes over no window on its way.
    const std::optional<QRect> closed = settledIsland();
    ASSERT_TRUE(closed) << "the island did not show";
    ASSERT_TRUE(pointer->moveTo(closed->center()));
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<QRect> open = settledIsland();
        return open && open->height() > closed->height();
    })) << "the island did not open under the pointer";
    tap(KEY_A);
    ASSERT_TRUE(waitUntil([&] { return client.text() == QLatin1String("a"); }))
        << "the shown island took the keyboard: " << client.text().toStdString();

    // The main window floats over the native one and lies under the island and where the pointer
    // rests off it.
    const std::vector<TopLevel> managed = topLevels(false);
    ASSERT_FALSE(managed.empty());
    const QRect mainWindow = managed.back().frame;
    ASSERT_TRUE(mainWindow.contains(kAway) && mainWindow.contains(closed->center()))
        << "the main window is not under the island";
    for (int hold = 1; hold <= 2; ++hold) {
        SCOPED_TRACE(hold);
        ASSERT_NO_FATAL_FAILURE(clickIntoField(*pointer, hold));
        for (const quint16 key : kQuestionKeys) {
            tap(key);
        }
        tap(KEY_ENTER);
        EXPECT_TRUE(waitUntil([&] { return questionsAsked() == hold; }))
            << "the question typed in the island did not reach the assistant";
        // The field gives the keyboard back to the main window, which Sway raises again.
        ASSERT_TRUE(waitUntil([&] { return islandLogged(kFieldLetsGo) == hold; }));
    }
    EXPECT_EQ(client.text(), QLatin1String("a")) << "the typing landed in the native window";
}

namespace {

// Cage, the kiosk compositor on wlroots: neither a virtual keyboard nor a data-control clipboard,
// and its XWayland window manager maximises or centres every window it maps and gives it the
// keyboard. The user's keys reach its XWayland windows (a keyboard of the test's own through
// XTEST), and text can reach them alone.
class CageDictationTest : public WaylandDictationTest
{
protected:
    CageDictationTest() : WaylandDictationTest(std::make_unique<HeadlessCage>()) {}

    bool compositorInstalled() const override { return HeadlessCage::installed(); }

    void pressReturn() override
    {
        if (!m_xKeys) {
            const QByteArray previous = qgetenv("DISPLAY");
            qputenv("DISPLAY", compositor.xDisplay().toLocal8Bit());
            m_xKeys = std::make_unique<XTestDisplay>();
            qputenv("DISPLAY", previous);
            ASSERT_TRUE(m_xKeys->isUsable()) << "no XTEST on the compositor's XWayland";
        }
        m_xKeys->tap(KEY_ENTER);
    }

    // The text field as an X11 window of the compositor's XWayland, the newest window: the
    // compositor gives it the keyboard.
    void startXWaylandField()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("DISPLAY"), compositor.xDisplay());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        client.setEnvironment(environment);
        ASSERT_TRUE(client.start());
        ASSERT_TRUE(waitUntil([&] { return client.window().has_value(); })) << client.errors().toStdString();
    }

    std::unique_ptr<XTestDisplay> m_xKeys;
};

} // namespace

// Managed, the recording indicator would come up in the middle of the screen and take the keyboard,
// and the paste go into it: the overlays go unmanaged on cage as on Sway, and the dictated text
// reaches the XWayland text field. A cage without the virtual-keyboard protocol (before 0.2) leaves
// XWayland windows the only ones text can reach, which the log says; one with it is typed into
// through that keyboard.
TEST_F(CageDictationTest, TheDesktopsShortcutDictatesIntoAnXWaylandTextFieldUnderUnmanagedOverlays)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(startXWaylandField());
    const std::size_t managed = topLevels(false).size();

    ASSERT_NO_FATAL_FAILURE(dictate(0));
    ASSERT_TRUE(waitUntil([&] { return client.text() == QStringLiteral("Проверка диктовки."); }))
        << client.text().toStdString();
    EXPECT_EQ(topLevels(false).size(), managed) << "an overlay came up as a managed window";
    EXPECT_TRUE(log->contains(kestro->pid(), QStringLiteral("kestro.OverlayState"),
                              QStringLiteral("overlay listening")));
    const bool xwaylandOnly = !compositor.offersGlobal("zwp_virtual_keyboard_manager_v1");
    EXPECT_EQ(log->contains(kestro->pid(), QStringLiteral("kestro.SessionInput"),
                            QStringLiteral("paste and typing reach XWayland windows only")),
              xwaylandOnly)
        << log->text().toStdString();
}

} // namespace WaylandDictation

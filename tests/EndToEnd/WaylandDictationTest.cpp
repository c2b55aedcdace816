#include "AppLog.h"
#include "AudioSamples.h"
#include "ChildProcessReaper.h"
#include "CompiledKeymap.h"
#include "DemoAccount.h"
#include "EndToEndSession.h"
#include "FakeDesktopPortal.h"
#include "HeadlessSway.h"
#include "HeldDictation.h"
#include "KestroProcess.h"
#include "KestroSandbox.h"
#include "Platform/Wayland/CompositorVirtualKeyboard.h"
#include "TestServer.h"
#include "TextClient.h"
#include "TranscribePeer.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <linux/input-event-codes.h>

// The application in a Wayland session of a wlroots compositor, as a Sway user meets it: a headless
// Sway with XWayland, where the application's windows are XWayland's; the push-to-talk key from
// the desktop portal's global shortcuts (the test's portal on the session bus, holding the binding
// from an earlier run), and the dictated text pasted into a native Wayland window through the
// compositor's own clipboard and the virtual keyboard it offers. The desktop has no remote desktop
// portal and no uinput device.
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

bool waitUntil(const std::function<bool()>& condition, int ceilingMs = kCeilingMs)
{
    return QTest::qWaitFor(condition, ceilingMs);
}

class WaylandDictationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString missing = missingPart(); !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        if (!HeadlessSway::installed() ||
            QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xhost")).isEmpty()) {
            GTEST_SKIP() << "sway, xwayland or xhost is not installed (scripts/setup-deps installs them)";
        }
        ASSERT_TRUE(reaper.isActive());
        ASSERT_TRUE(forgetStoredSession());
        ASSERT_TRUE(portal.isRegistered()) << "another desktop portal holds the name";
        // Both of the application's shortcuts, bound at an earlier start.
        portal.remember({{kPushToTalk, {}, {}}, {QStringLiteral("companion"), {}, {}}});
        const std::optional<QString> failed = sway.start();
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
        const QProcessEnvironment wayland = sway.clientEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("DISPLAY"), sway.xDisplay());
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) {
            environment.insert(QLatin1String(name), wayland.value(QLatin1String(name)));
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
        auto made = CompositorVirtualKeyboard::create(
            compiledKeymap("us"), sway.clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY")));
        ASSERT_TRUE(made) << CompositorVirtualKeyboard::describe(made.error()).toStdString();
        const std::unique_ptr<CompositorVirtualKeyboard> keyboard = std::move(*made);
        const auto signInStarted = [&] {
            return log->contains(kestro->pid(), kAuth,
                                 QStringLiteral("AuthService: открываем OAuth session"));
        };
        for (int attempt = 0; attempt < kSignInAttempts && !signInStarted(); ++attempt) {
            keyboard->key(KEY_ENTER, true);
            keyboard->key(KEY_ENTER, false);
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
        QProcessEnvironment environment = sway.clientEnvironment();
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

    TestServer server;
    FakeDesktopPortal portal{{{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}}};
    HeadlessSway sway{HeadlessSway::XWayland::Enabled};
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

} // namespace WaylandDictation

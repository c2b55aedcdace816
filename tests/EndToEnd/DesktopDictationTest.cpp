#include "AppLog.h"
#include "AudioSamples.h"
#include "ChildProcessReaper.h"
#include "DemoAccount.h"
#include "DesktopTextApplication.h"
#include "EndToEndSession.h"
#include "EventLoopWatchdog.h"
#include "KestroProcess.h"
#include "KestroSandbox.h"
#include "Platform/Atspi/AtSpiAccessibilityBus.h"
#include "Platform/ModifierKeyMapping.h"
#include "TestServer.h"
#include "TranscribePeer.h"
#include "X11Desktop.h"
#include "XfceDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

// Dictation on a real desktop rather than a bare X display: the xfwm4 window manager with its
// compositor, an xfce4-panel whose notification area holds the application's tray icon, and the
// desktop's own text applications (Mousepad, a Qt text field, xterm) to dictate into, with the
// push-to-talk keys users choose (either Ctrl, which the first-run wizard recommends, Alt, a
// function key) and the desktop's accessibility switch on and off. Three dictations in a row go
// into each application, each pressed while the one before still shows its done overlay, and each
// must land there whole. A watchdog pings the application's window throughout: its event loop must
// never stall, whatever the dictation does on other threads.
// A namespace of its own: this file shares a batch with the folder's other suites.
namespace DesktopDictation {

namespace {

using namespace EndToEndSession;
using namespace std::chrono_literals;
using SampleFormat = AudioStreamFormat::SampleFormat;
using Kind = DesktopTextApplication::Kind;

constexpr int kCeilingMs = 30000;
constexpr int kLoginAttemptMs = 5000;
constexpr int kLoginAttempts = 6;
// How often a wait looks again at what no event of this process announces: the application's log,
// the display, the text applications' text, the watchdog.
constexpr int kWakeMs = 10;
constexpr quint16 kReturnKeyCode = 28;
// The demo server's running transcript is complete after six chunks of audio. The key stays held
// until the six have arrived and the application has read that transcript, however long the chunks
// are (one fragment of the sound server each), so the tone only has to be a sound within the
// dictation.
constexpr int kTranscriptChunks = 6;
constexpr double kToneSeconds = 0.2;
constexpr AudioStreamFormat kToneFormat{48000, 1, SampleFormat::Float32};
constexpr int kDictationsInARow = 3;
// Longer than any turn of a healthy event loop, short enough that a user notices it.
constexpr auto kLongestAllowedStall = 250ms;
const auto kDictated = QStringLiteral("Проверка диктовки.");
const auto kInstanceChannel = QStringLiteral("kestro.InstanceChannel");
const auto kAuth = QStringLiteral("kestro.Auth");
const auto kOverlayState = QStringLiteral("kestro.OverlayState");
const auto kHotkey = QStringLiteral("kestro.Hotkey");
const auto kRootScenes = QStringLiteral("kestro.RootScenes");
const auto kBusName = QStringLiteral("org.a11y.Bus");

struct PushToTalkKey
{
    const char* name;
    // A Linux input key code.
    quint16 code;
    // Modifiers are watched through their flags, other keys as plain keys.
    bool isModifier;
};

constexpr PushToTalkKey kLeftCtrl{"LeftCtrl", ModifierKeyMapping::kLeftCtrl, true};
constexpr PushToTalkKey kRightCtrl{"RightCtrl", ModifierKeyMapping::kRightCtrl, true};
constexpr PushToTalkKey kLeftAlt{"LeftAlt", ModifierKeyMapping::kLeftAlt, true};
constexpr PushToTalkKey kF9{"F9", 67, false};

struct DesktopCase
{
    bool accessibilityOn;
    PushToTalkKey key;
};

void PrintTo(const DesktopCase& desktopCase, std::ostream* out)
{
    *out << desktopCase.key.name
         << (desktopCase.accessibilityOn ? ", accessibility on" : ", accessibility off");
}

std::string caseName(const ::testing::TestParamInfo<DesktopCase>& info)
{
    return std::string(info.param.key.name) +
           (info.param.accessibilityOn ? "AccessibilityOn" : "AccessibilityOff");
}

constexpr Kind kApplications[] = {Kind::QtField, Kind::GtkEditor, Kind::Terminal};

// The desktop's accessibility switch, as its settings dialog flips it: the bus launcher's
// org.a11y.Status.IsEnabled, which it keeps in the toolkit-accessibility setting.
bool setAccessibility(bool on)
{
    if (on) {
        return AtSpiAccessibilityBus().enable().has_value();
    }
    auto message = QDBusMessage::createMethodCall(kBusName, QStringLiteral("/org/a11y/bus"),
                                                  QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("Set"));
    message << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
            << QVariant::fromValue(QDBusVariant(false));
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kCeilingMs).type() ==
           QDBusMessage::ReplyMessage;
}

QString missingSuitePart()
{
    if (const QString missing = missingPart(); !missing.isEmpty()) {
        return missing;
    }
    if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(kBusName)) {
        return QStringLiteral("needs the session's accessibility bus (scripts/test-session)");
    }
    if (const QString program = XfceDesktop::missingProgram(); !program.isEmpty()) {
        return QStringLiteral("needs %1 (scripts/setup-deps)").arg(program);
    }
    for (const Kind kind : kApplications) {
        if (const QString program = DesktopTextApplication::missingProgram(kind); !program.isEmpty()) {
            return QStringLiteral("needs %1 (scripts/setup-deps)").arg(program);
        }
    }
    return {};
}

class DesktopDictationTest : public ::testing::TestWithParam<DesktopCase>
{
protected:
    // One desktop, one server and one installation of the application for the whole suite; each
    // case launches the application afresh with its own push-to-talk key. The text applications
    // stay open from one case to the next while the accessibility setting stays the same.
    static void SetUpTestSuite()
    {
        skipReason = missingSuitePart();
        if (!skipReason.isEmpty()) {
            return;
        }
        reaper = new ChildProcessReaper;
        forgetStoredSession();
        wasAccessible = AtSpiAccessibilityBus().isEnabled();
        desktop = new XfceDesktop;
        suiteError = desktop->start();
        server = new TestServer;
        DemoAccount(*server).install();
        if (const Result<void, QString> started = server->start(); !started) {
            suiteError = started.error();
        }
        sandbox = new KestroSandbox(*server);
        sandbox->setPreference(QStringLiteral("isSetupComplete"), true);
        startSpeakerListener();
    }

    // The speaker is a null sink: while no client asks it for a short latency it mixes up to two
    // seconds ahead of the clock, and a tone played into it then reaches its monitor, the
    // application's microphone, that much later. A recorder on the monitor asking for 10 ms keeps it
    // at the clock, as a sound card keeps its sink.
    static void startSpeakerListener()
    {
        speakerListener = new QProcess;
        speakerListener->setStandardOutputFile(QProcess::nullDevice());
        speakerListener->start(QStringLiteral("parec"),
                               {QStringLiteral("--device=kestro_speaker.monitor"),
                                QStringLiteral("--latency-msec=10"), QStringLiteral("--raw")});
        if (!speakerListener->waitForStarted()) {
            suiteError = QStringLiteral("parec did not start: ") + speakerListener->errorString();
        }
    }

    static void TearDownTestSuite()
    {
        if (!skipReason.isEmpty()) {
            return;
        }
        applications.clear();
        speakerListener->kill();
        speakerListener->waitForFinished();
        delete speakerListener;
        setAccessibility(wasAccessible);
        delete sandbox;
        delete server;
        delete desktop;
        forgetStoredSession();
        delete reaper;
    }

    void SetUp() override
    {
        if (!skipReason.isEmpty()) {
            GTEST_SKIP() << skipReason.toStdString();
        }
        ASSERT_TRUE(suiteError.isEmpty()) << suiteError.toStdString() << "\n"
                                          << desktop->output().toStdString();
        ASSERT_TRUE(desktop->exitedPrograms().isEmpty())
            << "the desktop lost " << desktop->exitedPrograms().toStdString() << "\n"
            << desktop->output().toStdString();
        ASSERT_TRUE(reaper->isActive());
        ASSERT_EQ(speakerListener->state(), QProcess::Running)
            << "the speaker's listener has exited: " << speakerListener->readAllStandardError().toStdString();
        ASSERT_TRUE(x.isAvailable()) << "the display offers no XTEST";
        ASSERT_TRUE(x.hasWindowManager());
        ASSERT_TRUE(setAccessibility(GetParam().accessibilityOn));
        sandbox->setPreference(QStringLiteral("pushToTalkKeyCode"), GetParam().key.code);
        sandbox->setPreference(QStringLiteral("pushToTalkUsesFlagsChanged"), GetParam().key.isModifier);
        ASSERT_TRUE(sandbox->isValid());
        log = std::make_unique<AppLog>(sandbox->logFolder());
        transcription = server->findChild<TranscribePeer*>();
        ASSERT_NE(transcription, nullptr);
        tone = AudioSamples::sineFloat(kToneFormat, kToneSeconds, 440, 0.1f);
        ASSERT_NO_FATAL_FAILURE(launchSignedIn());
    }

    void TearDown() override
    {
        if (HasFailure() && kestro) {
            std::cerr << "--- kestro output ---\n" << kestro->output().toStdString() << "--- end ---\n";
        }
        watchdog.reset();
        kestro.reset();
        static_cast<void>(QTest::qWaitFor(instanceChannelIsFree, kCeilingMs));
    }

    // Waits until the condition holds or the application's event loop has stalled. The wait sleeps
    // in this thread's event dispatcher, so the test server, which lives on this thread, answers
    // each message as it comes; a timer wakes it for what no event announces.
    bool waitUntil(const std::function<bool()>& condition, int ceilingMs = kCeilingMs)
    {
        const QDeadlineTimer deadline(ceilingMs);
        QTimer wake;
        wake.start(kWakeMs);
        while (!condition() && !hasStalled()) {
            if (deadline.hasExpired()) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return !hasStalled();
    }

    bool hasStalled() const { return watchdog && watchdog->longestStall() > kLongestAllowedStall; }

    // The longest stall, when it was longer than allowed, for a failure message.
    std::string stallNote() const
    {
        return hasStalled() ? "; " + watchdog->longestStallReport().toStdString() : std::string();
    }

    // The text applications, started under the accessibility switch of the case that started them
    // and kept for the cases after it that have the same setting; a case with the other setting
    // starts them afresh, so every case dictates into applications that started as they do on a
    // desktop set up that way. Each dictation adds to the text the ones before left in them.
    void startApplicationsForTheSetting()
    {
        if (applicationsAccessible == GetParam().accessibilityOn &&
            applications.size() == std::size(kApplications)) {
            return;
        }
        applications.clear();
        applicationsAccessible.reset();
        // One after another: a window the window manager maps takes the focus.
        for (const Kind kind : kApplications) {
            SCOPED_TRACE(DesktopTextApplication::nameOf(kind));
            auto application = std::make_unique<DesktopTextApplication>(kind);
            ASSERT_TRUE(application->start()) << application->errors().toStdString();
            quint64 window = 0;
            ASSERT_NO_FATAL_FAILURE(waitUntilReady(*application, window));
            applications.push_back(std::move(application));
        }
        applicationsAccessible = GetParam().accessibilityOn;
    }

    // Until the application shows its window and its text can be read.
    void waitUntilReady(DesktopTextApplication& application, quint64& window)
    {
        ASSERT_TRUE(waitUntil([&] {
            window = application.window(x).value_or(0);
            return window != 0 && application.text().has_value();
        })) << "the application is not ready"
            << stallNote() << ": " << application.errors().toStdString();
    }

    // Launches the application with the case's key, signs in the first time (the session stays in
    // the test session's Secret Service for the later cases), and starts watching its event loop
    // through its main window.
    void launchSignedIn()
    {
        const bool signedIn = sessionIsStored();
        kestro = std::make_unique<KestroProcess>(*sandbox);
        ASSERT_TRUE(kestro->start());
        ASSERT_TRUE(waitUntil([&] {
            return log->contains(kestro->pid(), kInstanceChannel, "First instance");
        })) << kestro->output().toStdString();
        quint64 window = 0;
        ASSERT_TRUE(waitUntil([&] {
            window = x.windowsOf(kestro->pid()).value(0);
            return window != 0;
        })) << "kestro shows no window";
        if (!signedIn) {
            ASSERT_NO_FATAL_FAILURE(signIn(window));
        }
        ASSERT_TRUE(waitUntil([&] {
            return log->messages(kestro->pid(), kRootScenes)
                .contains(QStringLiteral("showing the main screen"));
        })) << log->messages(kestro->pid(), kRootScenes).join(QStringLiteral(", ")).toStdString();
        watchdog = std::make_unique<EventLoopWatchdog>(kestro->pid(), window);
        ASSERT_TRUE(watchdog->isRunning());
        ASSERT_TRUE(waitUntil([&] { return watchdog->hasAnswered(); })) << "kestro's window answers no ping";
    }

    // Return on the sign-in screen, whose sign-in button is the default, until a sign-in starts.
    void signIn(quint64 window)
    {
        const auto signInStarted = [&] {
            return log->contains(kestro->pid(), kAuth,
                                 QStringLiteral("AuthService: открываем OAuth session"));
        };
        for (int attempt = 0; attempt < kLoginAttempts && !signInStarted(); ++attempt) {
            ASSERT_NO_FATAL_FAILURE(activate(window));
            x.tap(kReturnKeyCode);
            waitUntil(signInStarted, kLoginAttemptMs);
        }
        ASSERT_TRUE(signInStarted()) << "Return on the main window started no sign-in";
        ASSERT_TRUE(waitUntil([&] {
            return log->contains(kestro->pid(), kAuth, QStringLiteral("AuthService: авторизован"));
        })) << "the sign-in did not complete";
    }

    // Asks the window manager to activate the window, as a click on its task button does.
    void activate(quint64 window)
    {
        x.requestActivation(window);
        ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == window; }))
            << "the window manager did not activate window " << window;
    }

    // One dictation into the active application: the key held while the tone plays into the
    // speaker and released once the running transcript is complete. The key is paused around each
    // paste; the dictation ends once the application watches it again, while the done overlay still
    // shows, as a user's quick next press would find it, or, for the last of a case, once the overlay
    // has gone.
    void dictate(bool untilHidden)
    {
        const qsizetype session = transcription->sessions().size();
        const qsizetype overlaysBefore = overlaysDone();
        const qsizetype watchesBefore = keyWatches();
        // The player waits on the speaker from before the press, so that the tone plays as soon as
        // the session has started; it plays what it reads and ends once that has played out, from
        // a short buffer (a long one would be waited out after the tone).
        QProcess player;
        player.start(QStringLiteral("pacat"),
                     {QStringLiteral("--playback"), QStringLiteral("--device=kestro_speaker"),
                      QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"),
                      QStringLiteral("--format=float32le"),
                      QStringLiteral("--rate=%1").arg(kToneFormat.sampleRate),
                      QStringLiteral("--channels=%1").arg(kToneFormat.channelCount)});
        x.press(GetParam().key.code);
        ASSERT_TRUE(waitUntil([&] {
            return transcription->sessions().value(session).messageTypes.contains(
                QStringLiteral("start_session"));
        })) << "no transcription session started"
            << stallNote();
        ASSERT_TRUE(waitUntil([&] { return player.state() == QProcess::Running; }))
            << "the player did not start" << stallNote() << ": "
            << player.readAllStandardError().toStdString();
        player.write(tone);
        player.closeWriteChannel();
        ASSERT_TRUE(waitUntil([&] { return player.state() == QProcess::NotRunning; })) << stallNote();
        ASSERT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
        // The application pastes the transcript it holds when the key goes up: it must have read the
        // complete one by then.
        ASSERT_TRUE(waitUntil([&] {
            const TranscribePeer::Session current = transcription->sessions().value(session);
            return current.chunkCount >= kTranscriptChunks &&
                   current.transcriptsHeard == current.transcriptsSent;
        })) << "the recording stopped early"
            << stallNote();
        x.release(GetParam().key.code);
        ASSERT_TRUE(waitUntil([&] {
            return overlaysDone() > overlaysBefore &&
                   (untilHidden ? overlayHidden() : keyWatches() > watchesBefore);
        })) << "the overlay did not finish"
            << stallNote() << ": "
            << log->messages(kestro->pid(), kOverlayState).join(QStringLiteral(", ")).toStdString();
    }

    qsizetype keyWatches() const
    {
        const QStringList messages = log->messages(kestro->pid(), kHotkey);
        return std::count_if(messages.begin(), messages.end(), [](const QString& message) {
            return message.startsWith(QLatin1String("Watching the push-to-talk key"));
        });
    }

    qsizetype overlaysDone() const
    {
        return log->messages(kestro->pid(), kOverlayState).count(QStringLiteral("overlay done"));
    }

    bool overlayHidden() const
    {
        const QStringList states = log->messages(kestro->pid(), kOverlayState);
        return !states.isEmpty() && states.last() == QLatin1String("overlay hidden");
    }

    static inline QString skipReason;
    static inline QString suiteError;
    static inline bool wasAccessible = false;
    static inline ChildProcessReaper* reaper = nullptr;
    static inline XfceDesktop* desktop = nullptr;
    static inline QProcess* speakerListener = nullptr;
    static inline TestServer* server = nullptr;
    static inline KestroSandbox* sandbox = nullptr;
    // In the order of kApplications.
    static inline std::vector<std::unique_ptr<DesktopTextApplication>> applications;
    static inline std::optional<bool> applicationsAccessible;

    X11Desktop x;
    std::unique_ptr<AppLog> log;
    std::unique_ptr<KestroProcess> kestro;
    std::unique_ptr<EventLoopWatchdog> watchdog;
    TranscribePeer* transcription = nullptr;
    QByteArray tone;
};

} // namespace

// Into each application in turn, three dictations in a row: each lands whole after the ones
// before, the application keeps running and its event loop never stalls.
TEST_P(DesktopDictationTest, ThreeDictationsInARowLandInEachApplication)
{
    ASSERT_NO_FATAL_FAILURE(startApplicationsForTheSetting());
    for (size_t index = 0; index < std::size(kApplications); ++index) {
        SCOPED_TRACE(DesktopTextApplication::nameOf(kApplications[index]));
        DesktopTextApplication& application = *applications.at(index);
        ASSERT_TRUE(application.isRunning())
            << "the application has exited: " << application.errors().toStdString();
        quint64 window = 0;
        ASSERT_NO_FATAL_FAILURE(waitUntilReady(application, window));
        ASSERT_NO_FATAL_FAILURE(activate(window));
        const QString before = application.text().value_or(QString());

        QString expected = before;
        for (int dictation = 1; dictation <= kDictationsInARow; ++dictation) {
            SCOPED_TRACE("dictation " + std::to_string(dictation));
            const bool lastOfTheCase =
                dictation == kDictationsInARow && index + 1 == std::size(kApplications);
            ASSERT_NO_FATAL_FAILURE(dictate(lastOfTheCase));
            expected += kDictated;
            ASSERT_TRUE(waitUntil([&] { return application.text() == expected; }))
                << stallNote() << "\nexpected: " << expected.toStdString() << "\nfound:    "
                << application.text().value_or(QStringLiteral("<unreadable>")).toStdString();
            ASSERT_TRUE(kestro->isRunning());
            ASSERT_EQ(x.activeWindow(), window) << "the dictation took the focus away";
        }
        EXPECT_LE(watchdog->longestStall(), kLongestAllowedStall)
            << watchdog->longestStallReport().toStdString();
    }
}

// The voice companion's shortcut on the same desktop, with the push-to-talk key the first-run
// wizard recommends, which the shortcut holds.
class CompanionShortcutTest : public DesktopDictationTest
{
protected:
    // Control+Alt+Space, Control first and let go of last, as a hand plays it.
    void pressShortcut(bool holdControlFirst)
    {
        x.press(ModifierKeyMapping::kRightCtrl);
        if (holdControlFirst) {
            // Held until the push-to-talk key has counted the hold and the dictation shows.
            const qsizetype listening = overlaysListening();
            ASSERT_TRUE(waitUntil([&] { return overlaysListening() > listening; }))
                << "holding the key alone started no dictation" << stallNote();
        }
        x.press(ModifierKeyMapping::kLeftAlt);
        x.tap(kSpaceKeyCode);
        x.release(ModifierKeyMapping::kLeftAlt);
        x.release(ModifierKeyMapping::kRightCtrl);
    }

    void switchCompanion(bool on, bool holdControlFirst)
    {
        const QString said = on ? QStringLiteral("→ слушаю") : QStringLiteral("режим собеседника выключен");
        const qsizetype before = companionSaid(said);
        ASSERT_NO_FATAL_FAILURE(pressShortcut(holdControlFirst));
        ASSERT_TRUE(waitUntil([&] { return companionSaid(said) > before; }))
            << "the shortcut did not switch the companion " << (on ? "on" : "off") << stallNote();
    }

    qsizetype companionSaid(const QString& fragment) const
    {
        const QStringList messages = log->messages(kestro->pid(), kVoiceLayer);
        return std::count_if(messages.begin(), messages.end(),
                             [&](const QString& message) { return message.contains(fragment); });
    }

    bool transcriptionSocketsClosed() const
    {
        const QStringList messages = log->messages(kestro->pid(), QStringLiteral("kestro.ServerSocket"));
        const auto count = [&](const QString& change) {
            return std::count_if(messages.begin(), messages.end(), [&](const QString& message) {
                return message.contains(QLatin1String("/ws/transcribe: ")) && message.endsWith(change);
            });
        };
        return count(QStringLiteral("idle → connecting")) == count(QStringLiteral("→ closed"));
    }

    qsizetype overlaysListening() const
    {
        return log->messages(kestro->pid(), kOverlayState).count(QStringLiteral("overlay listening"));
    }

    static constexpr quint16 kSpaceKeyCode = 57;
    static inline const QString kVoiceLayer = QStringLiteral("kestro.VoiceLayer");
};

// Switching the companion on and off pastes nothing and saves no dictation, whether the shortcut
// is played as one quick chord or Control is held a while before Alt and Space join it; the key
// dictates as before afterwards.
TEST_P(CompanionShortcutTest, TheShortcutNeverDictates)
{
    ASSERT_NO_FATAL_FAILURE(startApplicationsForTheSetting());
    DesktopTextApplication& editor = *applications.at(1);
    quint64 window = 0;
    ASSERT_NO_FATAL_FAILURE(waitUntilReady(editor, window));
    ASSERT_NO_FATAL_FAILURE(activate(window));
    const QString before = editor.text().value_or(QString());
    const qsizetype listeningBefore = overlaysListening();

    ASSERT_NO_FATAL_FAILURE(switchCompanion(true, false));
    ASSERT_NO_FATAL_FAILURE(switchCompanion(false, false));
    EXPECT_EQ(overlaysListening(), listeningBefore) << "the quick chord started a dictation";
    ASSERT_NO_FATAL_FAILURE(switchCompanion(true, true));
    ASSERT_NO_FATAL_FAILURE(switchCompanion(false, false));

    // The companion's own transcription socket may still be opening: the dictation's session is
    // the next one.
    ASSERT_TRUE(waitUntil([&] { return transcriptionSocketsClosed(); })) << stallNote();
    ASSERT_NO_FATAL_FAILURE(activate(window));
    ASSERT_NO_FATAL_FAILURE(dictate(true));
    ASSERT_TRUE(waitUntil([&] { return editor.text() == before + kDictated; }))
        << stallNote() << "\nexpected: " << (before + kDictated).toStdString()
        << "\nfound:    " << editor.text().value_or(QStringLiteral("<unreadable>")).toStdString();
    EXPECT_EQ(overlaysDone(), 1) << "only the dictation came to an end";
    EXPECT_TRUE(kestro->isRunning());
}

INSTANTIATE_TEST_SUITE_P(Recommended, CompanionShortcutTest, ::testing::Values(DesktopCase{true, kRightCtrl}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(Keys, DesktopDictationTest,
                         ::testing::Values(DesktopCase{true, kLeftCtrl}, DesktopCase{true, kRightCtrl},
                                           DesktopCase{true, kLeftAlt}, DesktopCase{true, kF9},
                                           DesktopCase{false, kLeftCtrl}, DesktopCase{false, kRightCtrl},
                                           DesktopCase{false, kLeftAlt}, DesktopCase{false, kF9}),
                         caseName);

} // namespace DesktopDictation

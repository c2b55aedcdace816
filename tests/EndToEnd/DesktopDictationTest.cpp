#include "ChildProcessReaper.h"
#include "DemoAccount.h"
#include "DesktopRun.h"
#include "DesktopTextApplication.h"
#include "EndToEndSession.h"
#include "KestroSandbox.h"
#include "Platform/Atspi/AtSpiAccessibilityBus.h"
#include "Platform/ModifierKeyMapping.h"
#include "TestServer.h"
#include "XfceDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>

#include <gtest/gtest.h>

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
using Kind = DesktopTextApplication::Kind;

constexpr int kCeilingMs = DesktopRun::kCeilingMs;
constexpr int kDictationsInARow = 3;
const auto kDictated = QStringLiteral("Проверка диктовки.");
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
        speakerListener = new QProcess;
        if (const QString error = DesktopRun::startSpeakerListener(*speakerListener); !error.isEmpty()) {
            suiteError = error;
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
        run = std::make_unique<DesktopRun>(*server, *sandbox);
        ASSERT_TRUE(run->x().isAvailable()) << "the display offers no XTEST";
        ASSERT_TRUE(run->x().hasWindowManager());
        ASSERT_TRUE(setAccessibility(GetParam().accessibilityOn));
        sandbox->setPreference(QStringLiteral("pushToTalkKeyCode"), GetParam().key.code);
        sandbox->setPreference(QStringLiteral("pushToTalkUsesFlagsChanged"), GetParam().key.isModifier);
        ASSERT_TRUE(sandbox->isValid());
        ASSERT_NO_FATAL_FAILURE(run->launchSignedIn());
    }

    void TearDown() override
    {
        if (run) {
            run->stop(HasFailure());
        }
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
        ASSERT_TRUE(run->waitUntil([&] {
            window = application.window(run->x()).value_or(0);
            return window != 0 && application.text().has_value();
        })) << "the application is not ready"
            << run->stallNote() << ": " << application.errors().toStdString();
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

    std::unique_ptr<DesktopRun> run;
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
        ASSERT_NO_FATAL_FAILURE(run->activate(window));
        const QString before = application.text().value_or(QString());

        QString expected = before;
        for (int dictation = 1; dictation <= kDictationsInARow; ++dictation) {
            SCOPED_TRACE("dictation " + std::to_string(dictation));
            const bool lastOfTheCase =
                dictation == kDictationsInARow && index + 1 == std::size(kApplications);
            ASSERT_NO_FATAL_FAILURE(run->dictate(GetParam().key.code, lastOfTheCase));
            expected += kDictated;
            ASSERT_TRUE(run->waitUntil([&] { return application.text() == expected; }))
                << run->stallNote() << "\nexpected: " << expected.toStdString() << "\nfound:    "
                << application.text().value_or(QStringLiteral("<unreadable>")).toStdString();
            ASSERT_TRUE(run->kestro().isRunning());
            ASSERT_EQ(run->x().activeWindow(), window) << "the dictation took the focus away";
        }
        EXPECT_FALSE(run->hasStalled()) << run->watchdog().longestStallReport().toStdString();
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
        run->x().press(ModifierKeyMapping::kRightCtrl);
        if (holdControlFirst) {
            // Held until the push-to-talk key has counted the hold and the dictation shows.
            const qsizetype listening = overlaysListening();
            ASSERT_TRUE(run->waitUntil([&] { return overlaysListening() > listening; }))
                << "holding the key alone started no dictation" << run->stallNote();
        }
        run->x().press(ModifierKeyMapping::kLeftAlt);
        run->x().tap(kSpaceKeyCode);
        run->x().release(ModifierKeyMapping::kLeftAlt);
        run->x().release(ModifierKeyMapping::kRightCtrl);
    }

    void switchCompanion(bool on, bool holdControlFirst)
    {
        const QString said = on ? QStringLiteral("→ слушаю") : QStringLiteral("режим собеседника выключен");
        const qsizetype before = companionSaid(said);
        ASSERT_NO_FATAL_FAILURE(pressShortcut(holdControlFirst));
        ASSERT_TRUE(run->waitUntil([&] { return companionSaid(said) > before; }))
            << "the shortcut did not switch the companion " << (on ? "on" : "off") << run->stallNote();
    }

    qsizetype companionSaid(const QString& fragment) const
    {
        const QStringList messages = run->log().messages(run->kestro().pid(), kVoiceLayer);
        return std::count_if(messages.begin(), messages.end(),
                             [&](const QString& message) { return message.contains(fragment); });
    }

    bool transcriptionSocketsClosed() const
    {
        const QStringList messages =
            run->log().messages(run->kestro().pid(), QStringLiteral("kestro.ServerSocket"));
        const auto count = [&](const QString& change) {
            return std::count_if(messages.begin(), messages.end(), [&](const QString& message) {
                return message.contains(QLatin1String("/ws/transcribe: ")) && message.endsWith(change);
            });
        };
        return count(QStringLiteral("idle → connecting")) == count(QStringLiteral("→ closed"));
    }

    qsizetype overlaysListening() const
    {
        return run->log()
            .messages(run->kestro().pid(), kOverlayState)
            .count(QStringLiteral("overlay listening"));
    }

    static constexpr quint16 kSpaceKeyCode = 57;
    static inline const QString kOverlayState = QStringLiteral("kestro.OverlayState");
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
    ASSERT_NO_FATAL_FAILURE(run->activate(window));
    const QString before = editor.text().value_or(QString());
    const qsizetype listeningBefore = overlaysListening();

    ASSERT_NO_FATAL_FAILURE(switchCompanion(true, false));
    ASSERT_NO_FATAL_FAILURE(switchCompanion(false, false));
    EXPECT_EQ(overlaysListening(), listeningBefore) << "the quick chord started a dictation";
    ASSERT_NO_FATAL_FAILURE(switchCompanion(true, true));
    ASSERT_NO_FATAL_FAILURE(switchCompanion(false, false));

    // The companion's own transcription socket may still be opening: the dictation's session is
    // the next one.
    ASSERT_TRUE(run->waitUntil([&] { return transcriptionSocketsClosed(); })) << run->stallNote();
    ASSERT_NO_FATAL_FAILURE(run->activate(window));
    ASSERT_NO_FATAL_FAILURE(run->dictate(GetParam().key.code, true));
    ASSERT_TRUE(run->waitUntil([&] { return editor.text() == before + kDictated; }))
        << run->stallNote() << "\nexpected: " << (before + kDictated).toStdString()
        << "\nfound:    " << editor.text().value_or(QStringLiteral("<unreadable>")).toStdString();
    EXPECT_EQ(run->overlaysDone(), 1) << "only the dictation came to an end";
    EXPECT_TRUE(run->kestro().isRunning());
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

#include "App/KestroContentRoot.h"

#include "App/AppCoordinator.h"
#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "App/KestroRootScenes.h"
#include "App/MenuBarController.h"
#include "App/RootWindow.h"
#include "App/VoiceLayerAssembly.h"
#include "Composition/MainWindow/MainWindowSession.h"
#include "Core/Base/PreviewHostRuntime.h"
#include "FakeNetworkPathSource.h"
#include "FakeWakeSource.h"
#include "Features/Account/AccountSheetView.h"
#include "Features/Account/SignOutRow.h"
#include "Features/Home/HomeView.h"
#include "Features/Home/RecentRecognitions.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/MainWindowView.h"
#include "Features/Main/SessionBoundWork.h"
#include "Features/Settings/InterfaceLocale.h"
#include "Features/Settings/SettingsGeneralTab.h"
#include "Features/Settings/SettingsSheetView.h"
#include "KeySender.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Platform/Fake/FakeInstanceBus.h"
#include "Platform/Fake/FakeInstanceChannel.h"
#include "Platform/Fake/FakeTrayIcon.h"
#include "Platform/ModifierKeyMapping.h"
#include "PreviewSupport/Main/SettingsPreviewPlatform.h"
#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolSocket.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/CodingAgents/Typing/AgentTerminalSend.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "Services/Network/NetworkMonitor.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "Services/Preferences/InterfaceLanguage.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/System/GlobalHotkeyMonitor.h"
#include "Services/VoiceLayer/VoiceLayerController.h"
#include "Services/VoiceLayer/VoiceLayerHotkey.h"
#include "Shared/Components/System/KeyCaptureView.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "SignedInRootHarness.h"

#include <QAbstractButton>
#include <QCoroFuture>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPromise>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Content = KestroRootScenes::Content;

class PreviewHostVariable
{
public:
    explicit PreviewHostVariable(const QByteArray& value) { qputenv(kName, value); }
    ~PreviewHostVariable() { qunsetenv(kName); }

private:
    static constexpr auto kName = "XCODE_RUNNING_FOR_PLAYGROUNDS";
};

// The user's runtime folder, where the application's private sockets are made, pointed at a
// folder of the test's own for its lifetime.
class RuntimeFolder
{
public:
    RuntimeFolder() : m_previous(qgetenv(kName)) { qputenv(kName, m_dir.path().toUtf8()); }
    ~RuntimeFolder() { qputenv(kName, m_previous); }

private:
    static constexpr auto kName = "XDG_RUNTIME_DIR";
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

} // namespace

TEST(PreviewHostRuntimeTest, OnlyTheExactValueOneSelectsThePreviewHost)
{
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"", false}, {"true", false}, {"01", false}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        PreviewHostVariable variable(value);
        EXPECT_EQ(PreviewHostRuntime::isRunningForPlaygrounds(), expected);
    }
    EXPECT_FALSE(PreviewHostRuntime::isRunningForPlaygrounds()) << "unset";
}

TEST(KestroRootScenesTest, TheSignInComesBeforeTheSetup)
{
    struct Case
    {
        bool preview;
        bool signedIn;
        AppScreen screen;
        Content expected;
    };
    const Case cases[] = {
        {true, false, AppScreen::setup, Content::PreviewHost},
        {false, false, AppScreen::setup, Content::SignIn},
        {false, false, AppScreen::main, Content::SignIn},
        {false, true, AppScreen::setup, Content::Setup},
        {false, true, AppScreen::main, Content::Main},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KestroRootScenes::contentFor(c.preview, c.signedIn, c.screen), c.expected);
    }
}

// The tray item waits for the first window: it is shown, with its menu, once that window is up.
TEST(KestroContentRootTest, ANormalLaunchHasATrayItemOnceTheFirstWindowIsUpAndNavigation)
{
    SignedInRootHarness harness;
    KestroContentRoot root(harness.rootPlatform);

    EXPECT_EQ(root.menuBar(), nullptr);
    EXPECT_FALSE(harness.tray.isVisible());
    root.startAfterFirstWindow();
    MenuBarController* menuBar = root.menuBar();
    ASSERT_NE(menuBar, nullptr);
    EXPECT_TRUE(harness.tray.isVisible());
    EXPECT_NE(harness.tray.contextMenu(), nullptr);
    EXPECT_EQ(harness.tray.toolTip(), QStringLiteral("Kestro"));
    root.startAfterFirstWindow();
    EXPECT_EQ(root.menuBar(), menuBar);
    EXPECT_EQ(root.coordinator().navigation(), &root.nav());
    QCoro::waitFor(root.auth().restoreSession());
    EXPECT_TRUE(root.auth().isAuthenticated());
}

// A preview host restores no sign-in, monitors no network and shows no tray item.
TEST(KestroContentRootTest, APreviewHostBuildsTheRestAsUsual)
{
    SignedInRootHarness harness;
    PreviewHostVariable variable("1");
    KestroContentRoot root(harness.rootPlatform);

    root.startAfterFirstWindow();
    EXPECT_EQ(root.menuBar(), nullptr);
    EXPECT_FALSE(harness.tray.isVisible());
    EXPECT_TRUE(root.network().isConnected());
    QCoro::waitFor(root.auth().restoreSession());
    EXPECT_FALSE(root.auth().isAuthenticated());
}

// The coding agents' terminal tool is asked only by agents the companion runs: its socket is not
// there while the first window is built and answers once the window is up.
TEST(KestroContentRootTest, TheTerminalToolListensOnceTheFirstWindowIsUp)
{
    RuntimeFolder runtime;
    SignedInRootHarness harness;
    FakeDesktopInput desktopInput;
    FakeInputGrabs grabs;
    AgentSender sender({harness.processTable, desktopInput, grabs, harness.clipboard, harness.poster,
                        harness.clipboardTurns},
                       AgentSender::Timing{});
    AgentTerminalSend terminalSend(sender, harness.accessibility, AgentTerminalSend::Timing{});
    ContentRootPlatform platform = harness.rootPlatform;
    platform.agentSender = &sender;
    platform.agentTerminalSend = &terminalSend;
    KestroContentRoot root(platform);
    const QString path = TerminalToolSocket::path();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));

    root.startAfterFirstWindow();
    QLocalSocket client;
    client.connectToServer(path);
    EXPECT_TRUE(client.waitForConnected(5000)) << qPrintable(client.errorString());
    root.startAfterFirstWindow();
    QLocalSocket again;
    again.connectToServer(path);
    EXPECT_TRUE(again.waitForConnected(5000)) << "a second call keeps the socket";
}

// The companion's shortcut opens a connection of its own to the display: nothing listens to the
// keys while the first window is built, and the shortcut does once the window is up, once.
TEST(KestroContentRootTest, TheCompanionsShortcutIsListenedForOnceTheFirstWindowIsUp)
{
    RuntimeFolder runtime;
    SignedInRootHarness harness;
    KestroContentRoot root(harness.rootPlatform);
    EXPECT_FALSE(harness.keyEvents.isListening());
    EXPECT_EQ(harness.keyEvents.startCount(), 0);

    root.startAfterFirstWindow();
    EXPECT_TRUE(harness.keyEvents.isListening());
    root.startAfterFirstWindow();
    EXPECT_EQ(harness.keyEvents.startCount(), 1) << "a second call keeps the one listener";
}

// A shortcut that could not listen at the first window (the session showed no keys) is tried again
// when the companion is switched on another way, and then toggles it.
TEST(KestroContentRootTest, TheCompanionSwitchedOnTriesItsShortcutAgain)
{
    RuntimeFolder runtime;
    SignedInRootHarness harness;
    KestroContentRoot root(harness.rootPlatform);
    harness.keyEvents.setAvailable(false);
    root.startAfterFirstWindow();
    EXPECT_FALSE(harness.keyEvents.isListening());

    harness.keyEvents.setAvailable(true);
    VoiceLayerController& companion = root.voiceLayer()->controller();
    companion.start();
    EXPECT_TRUE(harness.keyEvents.isListening());
    ASSERT_TRUE(
        harness.keyEvents.send(KeyEvent{VoiceLayerHotkey::kSpaceKey, true, false,
                                        ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(companion.isActive()) << "the shortcut switched the companion off";
}

// Each change of a forwarded service is one change of the root, on a later turn of the loop.
TEST(KestroContentRootTest, ChangesOfTheServicesAreForwardedOnceAndLater)
{
    SignedInRootHarness harness;
    PreviewHostVariable quietNetwork("1");
    KestroContentRoot root(harness.rootPlatform);
    QSignalSpy changes(&root, &KestroContentRoot::changed);
    QCoreApplication::processEvents();
    changes.clear();

    root.nav().setSelectedTab(NavTab::usage);
    EXPECT_EQ(changes.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);

    root.settings().setSmartModeEnabled(true);
    root.coordinator().setOnboardingActive(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 2) << "the coordinator publishes nothing";
}

// The microphone level is followed by the views that show it, never by the root: a recording
// changes the root only as often as the recording's other published state changes.
TEST(KestroContentRootTest, TheMicrophoneLevelIsNotForwarded)
{
    SignedInRootHarness harness;
    PreviewHostVariable quietNetwork("1");
    KestroContentRoot root(harness.rootPlatform);
    QCoreApplication::processEvents();
    SpeechRecordingService& speech = root.speech();
    QSignalSpy changes(&root, &KestroContentRoot::changed);
    QSignalSpy levels(&speech, &SpeechRecordingService::micAmplitudeChanged);
    int otherChanges = 0;
    const auto count = [&otherChanges] { ++otherChanges; };
    QObject::connect(&speech, &SpeechRecordingService::transcriptChanged, count);
    QObject::connect(&speech, &SpeechRecordingService::isRecordingChanged, count);
    QObject::connect(&speech, &SpeechRecordingService::errorMessageChanged, count);
    QObject::connect(&speech, &SpeechRecordingService::isSessionReadyChanged, count);

    speech.startRecording(QString::fromLatin1(SignedInRootHarness::kToken), QStringLiteral("auto"));
    ASSERT_TRUE(waitUntil([&] { return levels.count() >= 5; }));
    speech.stopRecording();
    QCoreApplication::processEvents();

    EXPECT_GT(otherChanges, 0);
    EXPECT_EQ(changes.count(), otherChanges);
}

// A signed-in root whose scenes show in a window on screen.
struct ShownScenes
{
    explicit ShownScenes(bool setupComplete)
    {
        harness.defaults.setValue(QStringLiteral("isSetupComplete"), setupComplete);
        root.emplace(harness.rootPlatform);
        QCoro::waitFor(root->auth().restoreSession());
        scenes.emplace(*root, window, harness.delegate,
                       MainViewPlatform{harness.clipboard, harness.urlOpener, harness.network,
                                        harness.notifications, serverStatus, harness.rest,
                                        QStringLiteral("https://id.kestro.test/realms/kestro"),
                                        settingsPlatform.permissions(), styleIndex, desktopEntries});
        window.show();
    }

    SignedInRootHarness harness;
    ServerStatusMonitor serverStatus{RestClient(harness.network, ApiTestServer::baseUrl()),
                                     std::make_unique<FakeNetworkPathSource>(),
                                     std::make_unique<FakeWakeSource>()};
    SettingsPreviewPlatform settingsPlatform{harness.defaults};
    AppStyleIndex styleIndex{harness.rest};
    DesktopEntryIndex desktopEntries = DesktopEntryIndex::load(QStringList());
    std::optional<KestroContentRoot> root;
    RootWindow window;
    std::optional<KestroRootScenes> scenes;
};

// Signed in with setup incomplete the wizard's stand-in shows and suppresses dictation; finishing
// it shows the main view, lifts the suppression and arms the key.
TEST(KestroRootScenesTest, FinishingTheSetupShowsTheMainViewAndArmsTheKey)
{
    ShownScenes shown(false);
    SignedInRootHarness& harness = shown.harness;
    KestroContentRoot& root = *shown.root;
    KestroRootScenes& scenes = *shown.scenes;

    ASSERT_EQ(scenes.currentContent(), Content::Setup);
    EXPECT_TRUE(root.coordinator().isOnboardingActive());
    EXPECT_TRUE(root.coordinator().isOverlaySuppressed());
    shown.window.setWindowState(Qt::WindowMinimized);
    harness.delegate.openMainWindow();
    EXPECT_FALSE(shown.window.windowState() & Qt::WindowMinimized)
        << "the shown content brings its window forward";

    root.settings().completeSetup();
    root.coordinator().startHotkeyIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return scenes.currentContent() == Content::Main; }));

    EXPECT_FALSE(root.coordinator().isOnboardingActive());
    EXPECT_FALSE(root.coordinator().isOverlaySuppressed());
    EXPECT_TRUE(root.coordinator().hotkeyMonitor().isWatching());
    EXPECT_EQ(root.coordinator().speech(), &root.speech()) << "attached again on the switch";

    root.auth().logout();
    ASSERT_TRUE(waitUntil([&] { return scenes.currentContent() == Content::SignIn; }));
}

// The setup screen is built again in a new interface language; the main view stays the same view
// and builds only its selected tab's screen again.
TEST(KestroRootScenesTest, ANewInterfaceLanguageBuildsTheSetupScreenAgainAndKeepsTheMainView)
{
    ShownScenes shown(false);
    KestroContentRoot& root = *shown.root;
    InterfaceLocale locale(root.settings(), [] { return QLocale(QLocale::Russian); });
    const auto buttonTexts = [&shown] {
        QStringList texts;
        for (const QAbstractButton* button : shown.window.currentScreen()->findChildren<QAbstractButton*>()) {
            texts.append(button->text());
        }
        return texts;
    };
    const auto deliver = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const QPointer<QWidget> russian = shown.window.currentScreen();
    ASSERT_TRUE(buttonTexts().contains(QStringLiteral("Продолжить")));

    root.settings().setInterfaceLanguage(QStringLiteral("en"));
    deliver();
    EXPECT_TRUE(russian.isNull());
    EXPECT_EQ(shown.scenes->currentContent(), Content::Setup);
    EXPECT_TRUE(buttonTexts().contains(QStringLiteral("Continue")));

    root.settings().completeSetup();
    ASSERT_TRUE(waitUntil([&] { return shown.scenes->currentContent() == Content::Main; }));
    const QPointer<QWidget> main = shown.window.currentScreen();
    root.settings().setInterfaceLanguage(QStringLiteral("ru"));
    deliver();
    EXPECT_EQ(shown.window.currentScreen(), main.data());
}

// Without a tray (a stock GNOME desktop) the window's Ctrl+Q is the way to quit.
TEST(RootWindowTest, CtrlQAsksToQuit)
{
    RootWindow window;
    QSignalSpy quit(&window, &RootWindow::quitRequested);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);

    EXPECT_EQ(quit.count(), 1);
}

// With the interface language "system" the window's dates and numbers follow the desktop's
// language as gettext reads it (LANGUAGE=ru), not the machine's own locale (C).
TEST(KestroRootScenesTest, TheWindowSpeaksTheInterfaceLanguageOfTheDesktop)
{
    if (QLocale::system().language() == QLocale::Russian) {
        GTEST_SKIP() << "the machine's own locale is Russian already";
    }
    ShownScenes shown(true);
    KestroContentRoot& root = *shown.root;
    InterfaceLocale locale(root.settings(), [] { return QLocale(QLocale::Russian); });
    root.settings().setInterfaceLanguage(InterfaceLanguage::system().id);
    ASSERT_TRUE(waitUntil([&] { return shown.window.locale().language() == QLocale::Russian; }));

    const QDate today(2026, 12, 19);
    EXPECT_EQ(RecentRecognitions::dayTitle(today, today, shown.window.currentScreen()->locale()),
              QStringLiteral("Сегодня, 19 дек."));
}

// A key chosen in the settings sheet opened from the main view is stored, re-arms the push-to-talk
// monitor at once and starts a dictation.
TEST(KestroRootScenesTest, AKeyChosenInTheSettingsSheetStartsTheNextDictation)
{
    constexpr quint16 kNewKey = 30;
    ShownScenes shown(true);
    SignedInRootHarness& harness = shown.harness;
    KestroContentRoot& root = *shown.root;
    ASSERT_EQ(shown.scenes->currentContent(), Content::Main);
    root.coordinator().startHotkeyIfNeeded();

    root.nav().setOpenSheet(NavSheet::settings);
    ASSERT_TRUE(waitUntil([&] { return shown.window.findChild<SettingsSheetView*>() != nullptr; }));
    auto* sheet = shown.window.findChild<SettingsSheetView*>();
    auto* general = qobject_cast<SettingsGeneralTab*>(sheet->tabContent());
    ASSERT_NE(general, nullptr);
    general->changeKeyButton()->click();
    KeySender::flushQueuedCalls();
    KeySender::press(*sheet, KeySender::Key{Qt::Key_A, kNewKey, QStringLiteral("a")});
    KeySender::flushQueuedCalls();
    ASSERT_FALSE(sheet->keyCapture()->isCapturing());
    EXPECT_EQ(root.settings().pushToTalkKeyCode(), kNewKey);
    EXPECT_EQ(harness.defaults.intValue(QStringLiteral("pushToTalkKeyCode")), kNewKey);

    ASSERT_TRUE(waitUntil([&] { return root.coordinator().hotkeyMonitor().installedKeyCode() == kNewKey; }));
    EXPECT_EQ(root.coordinator().hotkeyMonitor().installedUsesFlags(), false);

    harness.keyEvents.send(KeyEvent{kNewKey, true, false, 0});
    ASSERT_TRUE(waitUntil([&] { return root.speech().isRecording(); }));
    harness.keyEvents.send(KeyEvent{kNewKey, false, false, 0});
    ASSERT_TRUE(waitUntil([&] { return !root.speech().isRecording(); }));
}

// The main view keeps the window at its minimum content size; signing out hands the window to the
// sign-in screen's fixed size with nothing of that minimum left behind.
TEST(KestroRootScenesTest, TheMainViewHasAMinimumSizeThatLeavesWithIt)
{
    ShownScenes shown(true);
    KestroContentRoot& root = *shown.root;
    RootWindow& window = shown.window;
    KestroRootScenes& scenes = *shown.scenes;
    ASSERT_EQ(scenes.currentContent(), Content::Main);

    const QSize available = window.screen()->availableGeometry().size();
    const QSize minimum = KestroRootScenes::kMainMinContentSize.boundedTo(available);
    EXPECT_EQ(window.minimumSize(), minimum);
    EXPECT_GE(window.width(), minimum.width());
    EXPECT_GE(window.height(), minimum.height());

    root.auth().logout();
    ASSERT_TRUE(waitUntil([&] { return scenes.currentContent() == Content::SignIn; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(window.minimumSize(), Onb::windowSize);
    EXPECT_EQ(window.maximumSize(), Onb::windowSize);
}

// The main view opens on the home tab; signing out from the account sheet closes the sheet, signs
// out and hands the window back to the sign-in screen, and the main view's stores go with it.
TEST(KestroRootScenesTest, SigningOutFromTheAccountSheetReturnsToTheSignIn)
{
    ShownScenes shown(true);
    KestroContentRoot& root = *shown.root;
    KestroRootScenes& scenes = *shown.scenes;
    ASSERT_EQ(scenes.currentContent(), Content::Main);
    auto* main = qobject_cast<MainWindowView*>(shown.window.currentScreen());
    ASSERT_NE(main, nullptr);
    EXPECT_NE(qobject_cast<HomeView*>(main->currentScreen()), nullptr);
    QPointer<MainWindowSession> session = scenes.mainSession();
    ASSERT_TRUE(session);

    root.nav().setOpenSheet(NavSheet::account);
    AccountSheetView* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = main->findChild<AccountSheetView*>()) != nullptr; }));
    sheet->signOutRow()->click();

    EXPECT_FALSE(root.nav().openSheet().has_value());
    EXPECT_FALSE(root.auth().isAuthenticated());
    ASSERT_TRUE(waitUntil([&] { return scenes.currentContent() == Content::SignIn; }));
    EXPECT_EQ(scenes.mainSession(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return session.isNull(); }));
}

namespace {

// Work that ends only when the test says so.
class HeldWork : public QObject, public SessionBoundWork
{
public:
    HeldWork() { gate.start(); }

    QCoro::Task<> finish() override
    {
        started = true;
        co_await gate.future();
    }
    void release() { gate.finish(); }

    bool started = false;
    QPromise<void> gate;
};

} // namespace

// A store with work in hand (a meeting still recording) keeps the session until that work ends.
TEST(KestroRootScenesTest, SignOutLetsTheSessionGoOnlyOnceItsWorkHasEnded)
{
    ShownScenes shown(true);
    KestroRootScenes& scenes = *shown.scenes;
    QPointer<MainWindowSession> session = scenes.mainSession();
    ASSERT_TRUE(session);
    HeldWork work;
    session->addBoundWork(&work, &work);

    shown.root->auth().logout();
    ASSERT_TRUE(waitUntil([&] { return scenes.currentContent() == Content::SignIn; }));
    EXPECT_TRUE(work.started);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(session.isNull()) << "still finishing";

    work.release();
    ASSERT_TRUE(waitUntil([&] { return session.isNull(); }));
}

// Without a meeting store the overlay's start-meeting control brings up the secretary tab.
TEST(KestroRootScenesTest, StartingAMeetingWithoutAStoreShowsTheSecretaryTab)
{
    ShownScenes shown(true);
    KestroContentRoot& root = *shown.root;
    ASSERT_TRUE(root.coordinator().meetingIndicator().startsMeetings());

    root.coordinator().meetingIndicator().requestStart();
    EXPECT_EQ(root.nav().selectedTab(), NavTab::secretary);

    bool started = false;
    shown.scenes->mainSession()->setMeetingStarter([&started] { started = true; });
    root.nav().setSelectedTab(NavTab::home);
    root.coordinator().meetingIndicator().requestStart();
    EXPECT_TRUE(started);
    EXPECT_EQ(root.nav().selectedTab(), NavTab::home);
}

// A shared meeting link brings up the secretary tab while the main view shows, and nothing once
// the user has signed out.
TEST(KestroRootScenesTest, ASharedMeetingLinkSelectsTheSecretaryTab)
{
    ShownScenes shown(true);
    KestroContentRoot& root = *shown.root;
    NotificationCenter& notifications = shown.harness.notifications;

    notifications.post(QLatin1String(NotificationCenter::openSharedMeeting), QStringLiteral("token"));
    EXPECT_EQ(root.nav().selectedTab(), NavTab::secretary);

    root.nav().setSelectedTab(NavTab::home);
    root.auth().logout();
    ASSERT_TRUE(waitUntil([&] { return shown.scenes->currentContent() == Content::SignIn; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    notifications.post(QLatin1String(NotificationCenter::openSharedMeeting), QStringLiteral("token"));
    EXPECT_EQ(root.nav().selectedTab(), NavTab::home);
}

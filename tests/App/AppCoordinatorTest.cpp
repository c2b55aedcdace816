/*
 * Drives a whole AppCoordinator through CoordinatorHarness, which supplies the settings, speech
 * service, key events, clipboard and history that the coordinator works with. A test usually
 * arranges the harness first, then calls attach(), starts a dictation by key event, bubble or
 * onboarding bridge, and reads the outcome from the overlay model and the fakes. The order
 * matters: tokens, session capabilities and server scripts are set before the start that depends
 * on them. Results that come through the event loop are awaited with waitUntil, while checks that
 * nothing happened run processEvents() first so that queued work has had its turn.
 */
#include "App/AppCoordinator.h"

#include "CoordinatorHarness.h"
#include "Features/Indicator/BubblePresenter.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Onboarding/OnboardingDictation.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Platform/FakeX11/FakeAccessibilityBus.h"
#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/Dictation/HotkeyRecordingHandler.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "Services/IndicatorControl/RecordingStateController.h"
#include "Services/System/AccessibilityHelper.h"
#include "Services/System/GlobalHotkeyMonitor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Kind = OverlayState::Kind;

// Reads the model afresh at each call, so it can be polled inside waitUntil while the overlay
// changes.
Kind overlayKind(CoordinatorHarness& harness)
{
    return harness.coordinator.stateController().model().state().kind();
}

// Asks the monitor itself instead of the coordinator's flags, so the tests see whether the key is
// really being watched.
bool isArmed(CoordinatorHarness& harness)
{
    return harness.coordinator.hotkeyMonitor().isWatching();
}

} // namespace

TEST(AppCoordinatorTest, AttachingArmsThePushToTalkKeyOnceSetupIsComplete)
{
    CoordinatorHarness harness;
    // Called before attach() on purpose: without an attachment the request must leave the monitor
    // idle.
    harness.coordinator.startHotkeyIfNeeded();
    EXPECT_FALSE(isArmed(harness)) << "nothing to arm before the first attachment";

    harness.attach();

    EXPECT_TRUE(isArmed(harness));
    EXPECT_EQ(harness.coordinator.hotkeyMonitor().installedKeyCode(), CoordinatorHarness::kKeyCode);
}

// The wizard and the voice layer each suppress dictation; only a change of their disjunction acts.
TEST(AppCoordinatorTest, SuppressionFollowsTheWizardAndTheVoiceLayer)
{
    CoordinatorHarness harness;
    harness.attach();
    AppCoordinator& coordinator = harness.coordinator;
    // Puts a recording on the overlay first, so that the Hidden expected below is the work of the
    // suppression and not merely the state the overlay was already in.
    coordinator.stateController().startRecording(false);

    coordinator.setOnboardingActive(true);
    EXPECT_TRUE(coordinator.isOverlaySuppressed());
    EXPECT_TRUE(coordinator.hotkeyHandler().isSuspended());
    EXPECT_TRUE(coordinator.bubblePresenter().isSuppressed());
    EXPECT_FALSE(isArmed(harness));
    EXPECT_EQ(overlayKind(harness), Kind::Hidden);

    // The spy is made after the first assignment, so it counts just what the repeated one causes.
    QSignalSpy states(&coordinator.stateController().model(), &RecordingOverlayModel::stateChanged);
    coordinator.setOnboardingActive(true);
    EXPECT_EQ(states.count(), 0) << "a repeated assignment changes nothing";

    // The second reason is raised before the first is dropped, so the disjunction goes from wizard
    // alone to both to voice layer alone and stays true throughout. Swapping these two lines would
    // lift the suppression for a moment and re-arm the key.
    coordinator.setVoiceLayerActive(true);
    coordinator.setOnboardingActive(false);
    EXPECT_TRUE(coordinator.isOverlaySuppressed()) << "the voice layer still suppresses";
    EXPECT_FALSE(isArmed(harness));

    // With both reasons gone, the overlay, the handler, the bubble and the key must all come back
    // together; a part left suspended would make dictation fail with no visible cause.
    coordinator.setVoiceLayerActive(false);
    EXPECT_FALSE(coordinator.isOverlaySuppressed());
    EXPECT_FALSE(coordinator.hotkeyHandler().isSuspended());
    EXPECT_FALSE(coordinator.bubblePresenter().isSuppressed());
    EXPECT_TRUE(isArmed(harness)) << "lifting the suppression re-arms the key";
}

TEST(AppCoordinatorTest, AttachingTwiceKeepsOneSubscriptionOfEachKind)
{
    CoordinatorHarness harness;
    harness.attach();
    harness.attach();
    harness.coordinator.stateController().startRecording(false);
    // Created after startRecording(), whose own state change would otherwise be counted.
    QSignalSpy states(&harness.coordinator.stateController().model(), &RecordingOverlayModel::stateChanged);

    // The signal is emitted by hand, with no server involved. One transcript must give one state
    // change even though attach() ran twice.
    Q_EMIT harness.speech.transcriptChanged(QStringLiteral("привет"));

    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(overlayKind(harness), Kind::Transcribing);
}

// An attachment without a store keeps the earlier one.
TEST(AppCoordinatorTest, AttachingWithoutAStoreKeepsTheEarlierStore)
{
    CoordinatorHarness harness;
    harness.attach();
    // The same settings, speech and auth are passed again, so the null store is the one difference
    // from the first attachment.
    harness.coordinator.attach(harness.settings, harness.speech, harness.auth, nullptr);

    EXPECT_EQ(harness.coordinator.store(), &harness.history);
}

// The error held when the subscription is made is shown at once; while dictation is suppressed
// errors are dropped.
TEST(AppCoordinatorTest, RecordingErrorsShowUnlessSuppressed)
{
    CoordinatorHarness harness;
    // Nobody has signed in, so this start fails at once and leaves its message in the service
    // before the coordinator is listening. The assertion below guards that precondition: without a
    // held error the rest of the test would prove nothing.
    harness.speech.startRecording(QString());
    ASSERT_TRUE(harness.speech.errorMessage());
    harness.attach();

    ASSERT_TRUE(waitUntil([&] { return overlayKind(harness) == Kind::Error; }));
    // Comparing with the service's own message ties the card to the error that was already held,
    // not to some later one.
    EXPECT_EQ(harness.coordinator.stateController().model().state().overlayError().title,
              *harness.speech.errorMessage());

    harness.coordinator.setOnboardingActive(true);
    Q_EMIT harness.speech.errorChanged(SpeechError{SpeechError::Kind::ConnectFailed, QStringLiteral("сеть")});
    // Gives a queued delivery of the error its chance to reach the overlay; checking straight
    // after the emit could pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(overlayKind(harness), Kind::Hidden);
}

// Letting go of the key after a failed start leaves the error card to its own three seconds.
TEST(AppCoordinatorTest, ReleasingTheKeyKeepsTheErrorCard)
{
    CoordinatorHarness harness;
    harness.attach();
    RecordingOverlayModel& model = harness.coordinator.stateController().model();

    // The second field of KeyEvent is true for the press and false for the release. No token was
    // stored, so the press ends in an error.
    harness.keyEvents.send(KeyEvent{CoordinatorHarness::kKeyCode, true, false, 0});
    ASSERT_TRUE(waitUntil([&] { return overlayKind(harness) == Kind::Error; }));
    harness.keyEvents.send(KeyEvent{CoordinatorHarness::kKeyCode, false, false, 0});
    // Lets the release take effect before the card is examined, since a release that hid the card
    // would do so here.
    QCoreApplication::processEvents();

    ASSERT_EQ(overlayKind(harness), Kind::Error);
    EXPECT_EQ(model.state().overlayError().title,
              QStringLiteral("Нет токена авторизации. Войдите в аккаунт."));
    // No further input is sent, so the card has to go away by itself. This wait must outlast the
    // card's three seconds.
    EXPECT_TRUE(waitUntil([&] { return overlayKind(harness) == Kind::Hidden; }));
}

// A push-to-talk dictation whose microphone heard speech and for which the server sent no text
// ends on the failed dictation's card, not hidden: what was said did not come back.
TEST(AppCoordinatorTest, SpeechTheServerReturnedNothingForShowsTheFailureCard)
{
    CoordinatorHarness harness;
    // An empty script makes the server accept the session but send no text. transcription() is
    // called on the class and not on this harness, so a test that depends on the server's answers
    // sets its own script before dictating.
    CoordinatorHarness::transcription().setScript(TranscribePeer::Script{});
    harness.speech.setReportsUnrecognizedSpeech(true);
    harness.signIn();
    harness.attach();

    harness.keyEvents.send(KeyEvent{CoordinatorHarness::kKeyCode, true, false, 0});
    // The key may not be released yet: an end before the session is ready would test a broken-off
    // start instead of an empty answer.
    ASSERT_TRUE(waitUntil([&] { return harness.speech.isRecording() && harness.speech.isSessionReady(); }));
    // The failure card depends on the microphone having heard speech, so the release has to wait
    // for that too. Released earlier, the take would count as silence and the card would not be
    // due.
    ASSERT_TRUE(waitUntil([&] { return harness.speech.heardSpeech(); }));
    harness.keyEvents.send(KeyEvent{CoordinatorHarness::kKeyCode, false, false, 0});

    ASSERT_TRUE(waitUntil([&] { return overlayKind(harness) == Kind::Error; }));
    EXPECT_EQ(harness.coordinator.stateController().model().state().overlayError(),
              OverlayError::generic(QStringLiteral("Речь не распознана. Продиктуйте ещё раз.")));
    // The empty result must leave no trace elsewhere: no paste and no history record.
    EXPECT_EQ(harness.poster.pastes, 0);
    EXPECT_TRUE(harness.history.records().isEmpty());

    // The main window shown again later does not bring the ended dictation's card back.
    harness.coordinator.stateController().dismiss();
    harness.attach();
    QCoreApplication::processEvents();
    EXPECT_EQ(overlayKind(harness), Kind::Hidden);
}

// Without synthetic input nothing is pasted and the card explaining it stays.
TEST(AppCoordinatorTest, BubbleDictationIsTranscribedSavedAndPasted)
{
    CoordinatorHarness harness;
    TranscribePeer::Script script;
    // The server sends the text once three audio chunks have arrived, so it appears while the
    // recording is still running.
    script.transcriptsAfterChunks = {{3, QStringLiteral("Проверка пузыря")}};
    CoordinatorHarness::transcription().setScript(script);
    harness.signIn();
    harness.attach();

    harness.coordinator.startRecordingFromBubble();
    ASSERT_TRUE(waitUntil([&] { return harness.coordinator.isBubbleRecording(); }));
    ASSERT_TRUE(harness.coordinator.stateController().model().onStopRecording) << "the capsule offers a stop";
    // Stopping before the text has arrived would race with the server; waiting here makes the
    // transcript certain to exist when the stop is handled.
    ASSERT_TRUE(waitUntil([&] { return harness.speech.transcript() == QStringLiteral("Проверка пузыря"); }));

    // The stop goes through the callback on the model, the same one the capsule offers, so the
    // test covers the wiring as well as the stop itself.
    harness.coordinator.stateController().model().onStopRecording();

    // The paste is awaited because the stop finishes asynchronously. Once it is seen, the
    // clipboard, the bubble flag and the history are read without further waits, so all three must
    // be settled by the time of the paste.
    ASSERT_TRUE(waitUntil([&] { return harness.poster.pastes == 1; }));
    EXPECT_EQ(harness.clipboard.text(), QStringLiteral("Проверка пузыря"));
    EXPECT_FALSE(harness.coordinator.isBubbleRecording());
    ASSERT_EQ(harness.history.records().size(), 1);
    EXPECT_EQ(harness.history.records().first().text, QStringLiteral("Проверка пузыря"));
}

// Where the paste cannot reach other applications the card says so with the advice the settings'
// permission rows give for the session, and nothing is pasted.
TEST(AppCoordinatorTest, PasteWithoutSyntheticInputShowsTheRowsAdviceAndPastesNothing)
{
    // A row changes the session's capabilities and names the advice that must follow from them.
    struct Case
    {
        const char* name;
        std::function<void(SessionCapabilities&)> session;
        QString advice;
    };
    // Shared base of both rows: a Wayland session without an X11 display, which rules out typing
    // through X11. Used as it is, it leads to the XWayland advice.
    const auto wayland = [](SessionCapabilities& session) {
        session.sessionType = SessionCapabilities::SessionType::Wayland;
        session.waylandDisplay = true;
        session.x11Display = false;
        session.globalShortcutsPortal = 1;
    };
    const Case cases[] = {
        {"the desktop declined its keyboard",
         [&](SessionCapabilities& session) {
             // The base is applied first and the portal settings are added on top. A desktop that
             // has the portal but declined gets advice about granting permission, not about
             // XWayland.
             wayland(session);
             session.remoteDesktopPortal = 1;
             session.remoteDesktopDeclined = true;
         },
         QStringLiteral("Рабочий стол не разрешил вставку текста в другие приложения: разрешите её, когда "
                        "он спросит при следующем запуске")},
        {"no typing road and no XWayland", wayland,
         QStringLiteral("Вставка текста в другие приложения требует XWayland")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each row keeps paste counts, clipboard and capabilities of one case
        // out of the next.
        CoordinatorHarness harness;
        // The capabilities are changed before attach() and before the dictation, so the whole run
        // sees the same session.
        c.session(harness.session.capabilities);
        TranscribePeer::Script script;
        script.transcriptsAfterChunks = {{3, QStringLiteral("Текст")}};
        CoordinatorHarness::transcription().setScript(script);
        // The poster refuses to paste, which is what sends the finished dictation to the card
        // instead of into another application.
        harness.poster.available = false;
        harness.signIn();
        harness.attach();

        harness.coordinator.startRecordingFromBubble();
        ASSERT_TRUE(waitUntil([&] { return harness.speech.transcript() == QStringLiteral("Текст"); }));
        harness.coordinator.stateController().model().onStopRecording();

        ASSERT_TRUE(waitUntil([&] { return overlayKind(harness) == Kind::Error; }));
        const OverlayError card = harness.coordinator.stateController().model().state().overlayError();
        EXPECT_EQ(card.title, QStringLiteral("Нужно разрешение «Универсальный доступ»"));
        EXPECT_EQ(card.detail, c.advice);
        FakeAccessibilityBus bus;
        // The settings' helper is asked about the same session and must give the same words, so a
        // change to the advice in one place alone fails here.
        EXPECT_EQ(AccessibilityHelper(harness.session, bus).untrustedNote(), c.advice);
        EXPECT_EQ(harness.poster.pastes, 0);
        // The text is not left on the clipboard either, so a refused paste does not overwrite what
        // the user had there.
        EXPECT_TRUE(harness.clipboard.text().isEmpty());
    }
}

// A tap starts nothing before the first attachment, while suppressed, or while a meeting records.
TEST(AppCoordinatorTest, BubbleTapIsRefusedWhereDictationMayNotStart)
{
    struct Case
    {
        const char* name;
        // Brings a fresh harness into a condition in which a tap must be refused.
        std::function<void(CoordinatorHarness&)> arrange;
    };
    const Case cases[] = {
        {"not attached", [](CoordinatorHarness&) {}},
        {"suppressed",
         [](CoordinatorHarness& harness) {
             harness.attach();
             harness.coordinator.setOnboardingActive(true);
         }},
        {"meeting",
         [](CoordinatorHarness& harness) {
             harness.attach();
             harness.coordinator.meetingIndicator().begin({}, {});
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CoordinatorHarness harness;
        testCase.arrange(harness);
        // The overlay need not be hidden at this point, for instance while a meeting is on, so the
        // tap is judged by comparing with a snapshot and not with Hidden.
        const OverlayState before = harness.coordinator.stateController().model().state();

        harness.coordinator.startRecordingFromBubble();
        // A wrongly accepted start could be waiting in the event loop; running it here lets such a
        // start show itself before the checks.
        QCoreApplication::processEvents();

        EXPECT_EQ(harness.coordinator.stateController().model().state(), before);
        EXPECT_FALSE(harness.speech.isRecording());
    }
}

// A push-to-talk press while a bubble start still waits for the selection supersedes the bubble:
// the one recording is the key's and is never handed over by the bubble road too.
TEST(AppCoordinatorTest, PushToTalkDuringABubbleStartSupersedesTheBubble)
{
    CoordinatorHarness harness;
    harness.signIn();
    harness.activeWindow.setActiveWindow(ActiveWindowInfo{1, 4242, QStringLiteral("gedit"),
                                                          QStringLiteral("Gedit"), QStringLiteral("notes"),
                                                          QStringLiteral("org.gnome.gedit"), false});
    // Holds back the answers to selection requests until release(), which keeps the bubble start
    // suspended long enough for the key press to overtake it.
    harness.accessibility.setGated(true);
    harness.attach();

    harness.coordinator.startRecordingFromBubble();
    // One pending request proves that the bubble start has reached its wait. A press sent earlier
    // would not meet a start in progress.
    ASSERT_TRUE(waitUntil([&] { return harness.accessibility.pendingCount() == 1; }));
    harness.keyEvents.send(KeyEvent{CoordinatorHarness::kKeyCode, true, false, 0});
    // The second request belongs to the key press, so now both starts are waiting side by side.
    ASSERT_TRUE(waitUntil([&] { return harness.accessibility.pendingCount() == 2; }));
    // Both waits end together. The bubble start has to notice that it was superseded and give up,
    // while the key's start goes on to record.
    harness.accessibility.release();

    ASSERT_TRUE(waitUntil([&] { return harness.speech.isRecording(); }));
    // Leaves room for a late continuation of the bubble start, which would set the flag or the
    // stop callback checked next.
    QCoreApplication::processEvents();
    EXPECT_FALSE(harness.coordinator.isBubbleRecording());
    // The stop callback belongs to the bubble road. Left in place, it would let the capsule finish
    // a recording that the key release also finishes.
    EXPECT_FALSE(harness.coordinator.stateController().model().onStopRecording);
    // The release still ends the recording, which shows that the key owns it.
    harness.keyEvents.send(KeyEvent{CoordinatorHarness::kKeyCode, false, false, 0});
    ASSERT_TRUE(waitUntil([&] { return !harness.speech.isRecording(); }));
}

// The capsule offers the application's style switch only for an application whose style is on.
TEST(AppCoordinatorTest, TheFocusedApplicationReachesTheCapsuleOnlyWithAStyle)
{
    CoordinatorHarness harness;
    // The last text of the window, "org.telegram.desktop", is the one the style group below also
    // lists; this match is what links the focused window to a style.
    harness.activeWindow.setActiveWindow(
        ActiveWindowInfo{1, 4242, QStringLiteral("telegram-desktop"), QStringLiteral("TelegramDesktop"),
                         QStringLiteral("chat"), QStringLiteral("org.telegram.desktop"), false});
    harness.attach();
    RecordingOverlayModel& model = harness.coordinator.stateController().model();
    const AppStyleGroup chats{QStringLiteral("g1"),
                              QStringLiteral("Chats"),
                              {AppRef{QStringLiteral("org.telegram.desktop"), QStringLiteral("Telegram")}},
                              true,
                              QStringLiteral("casual"),
                              false};

    harness.appStyles.update({chats});
    harness.coordinator.stateController().startRecording(false);
    ASSERT_TRUE(model.focusedApp().has_value());
    EXPECT_EQ(model.focusedApp()->bundleID, QStringLiteral("org.telegram.desktop"));

    harness.appStyles.update({});
    // Recording is started again after the index was emptied, so the check concerns what a new
    // start offers. The application found by the first start must not linger in the model.
    harness.coordinator.stateController().startRecording(false);
    EXPECT_FALSE(model.focusedApp().has_value());
}

// Without a token the service refuses to record; the bubble flag does not outlive that start.
TEST(AppCoordinatorTest, AFailedBubbleStartClearsItsFlag)
{
    CoordinatorHarness harness;
    harness.attach();

    harness.coordinator.startRecordingFromBubble();

    ASSERT_TRUE(waitUntil([&] { return overlayKind(harness) == Kind::Error; }));
    // The flag and the stop callback are cleared together. A leftover flag would make a later key
    // dictation look like a bubble one, and a leftover callback would offer to stop a recording
    // that never ran.
    EXPECT_FALSE(harness.coordinator.isBubbleRecording());
    EXPECT_FALSE(harness.coordinator.stateController().model().onStopRecording);
}

TEST(AppCoordinatorTest, OpenSecretaryAndSettingsGoThroughTheNavigation)
{
    CoordinatorHarness harness;
    AppNavigationViewModel nav;
    // Set without attach(): navigation works with no service attached.
    harness.coordinator.setNavigation(&nav);

    harness.coordinator.meetingIndicator().openSecretary();
    harness.coordinator.stateController().model().chooseErrorAction(OverlayErrorAction::openAppSettings());

    EXPECT_EQ(nav.selectedTab(), NavTab::secretary);
    // Counted after both requests, so the two together open the main window exactly once.
    EXPECT_EQ(harness.mainWindowOpened, 1);
    EXPECT_EQ(nav.openSheet(), NavSheet::settings);
}

TEST(AppCoordinatorTest, OnboardingBridgeIsLiveOnlyOverAnAttachedService)
{
    CoordinatorHarness harness;
    // A bridge can be made before any attachment, but it reports that it is not live instead of
    // being null.
    EXPECT_FALSE(harness.coordinator.makeOnboardingDictation()->isLive());

    harness.attach();
    const std::unique_ptr<OnboardingDictation> bridge = harness.coordinator.makeOnboardingDictation();
    ASSERT_TRUE(bridge->isLive());

    QCoro::waitFor(bridge->start());
    // The error is awaited separately, since the end of start() alone does not promise that the
    // bridge has already received it.
    ASSERT_TRUE(waitUntil([&] { return bridge->error().has_value(); })) << "signed out: the service's error";
    EXPECT_EQ(*bridge->error(), SpeechRecordingService::kNoTokenMessage);
    // Stopping after a failed start is allowed and gives an empty text, so the wizard needs no
    // special case for it.
    EXPECT_EQ(QCoro::waitFor(bridge->stop()), QString());
    EXPECT_TRUE(harness.history.records().isEmpty());
}

// The wizard's trial take listens from the press on: the microphone opens before the token, which
// needs a refresh first, has come; when no token comes, what it heard is thrown away and nothing
// reaches the server.
TEST(AppCoordinatorTest, AnOnboardingTakeListensBeforeItsTokenComes)
{
    CoordinatorHarness harness;
    // Access token, refresh token and expiry together describe a stale login. The expiry lies 60
    // seconds in the past, which forces a refresh, and the server does not know the refresh token,
    // so that refresh fails.
    harness.tokens.save(QString::fromLatin1(CoordinatorHarness::kToken), QStringLiteral("accessToken"));
    harness.tokens.save(QStringLiteral("refresh-unknown-to-the-server"), QStringLiteral("refreshToken"));
    harness.tokens.save(QString::number(QDateTime::currentSecsSinceEpoch() - 60),
                        QStringLiteral("tokenExpiry"));
    harness.attach();
    const std::unique_ptr<OnboardingDictation> bridge = harness.coordinator.makeOnboardingDictation();
    ASSERT_TRUE(bridge->isLive());
    // The server's list may already hold sessions from before this take, so the test compares with
    // this count and not with zero.
    const int sessions = int(CoordinatorHarness::transcription().sessions().size());

    // A QCoro task runs at once up to its first suspension. The checks that follow therefore see
    // the take while it waits for the token; waiting for the task before them would hide the order
    // being tested.
    QCoro::Task<> take = bridge->start();
    EXPECT_EQ(harness.microphone.openCount(), 1) << "the microphone waited for the token";
    EXPECT_TRUE(harness.speech.isHoldingCapture());
    // Runs the event loop until the refresh has failed and the take has ended.
    QCoro::waitFor(std::move(take));

    // The held audio must be let go on failure; otherwise the microphone capture would outlive the
    // take.
    EXPECT_FALSE(harness.speech.isHoldingCapture());
    EXPECT_FALSE(harness.speech.isRecording());
    EXPECT_EQ(QCoro::waitFor(bridge->stop()), QString());
    EXPECT_EQ(CoordinatorHarness::transcription().sessions().size(), sessions);
}

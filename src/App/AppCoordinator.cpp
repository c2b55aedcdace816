/*
 * Builds the parts of dictation, joins them to the services handed over by attach(), and decides
 * when dictation must keep quiet. The constructor creates the parts and their callbacks; settings,
 * account, store and recording service arrive later, so until then the code that uses them checks
 * for null. The recording service's signals flow into the overlay's state controller and its
 * model, while finished text comes back from the recording handler to be pasted. Two flags, for
 * the wizard and the voice layer, merge into one suppression state that stops the key, the bubble
 * and the error cards. Services are held by QPointer, as they are owned elsewhere and may go
 * first.
 */
#include "App/AppCoordinator.h"

#include "App/BubbleDictation.h"
#include "App/ConfiguredTranscriptPaste.h"
#include "App/DictationAgent.h"
#include "App/DictationHistoryAdapter.h"
#include "App/DictationOverlayAdapter.h"
#include "App/DictationSettingsAdapter.h"
#include "App/HotkeyMonitorAdapter.h"
#include "App/MenuBarController.h"
#include "App/ResultPanelAdapter.h"
#include "Core/Base/LogCategory.h"
#include "Core/Protocols/TranscriptionHistoryPersisting.h"
#include "Features/Indicator/BubblePresenter.h"
#include "Features/Indicator/OverlayWindowController.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Onboarding/OnboardingDictation.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/KeyEventSource.h"
#include "Platform/PasteKeystrokePoster.h"
#include "Platform/SessionInputNote.h"
#include "Platform/SessionProbe.h"
#include "Platform/UrlOpener.h"
#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/Auth/AuthService.h"
#include "Services/Commands/ServerCommandDetector.h"
#include "Services/Dictation/HotkeyRecordingHandler.h"
#include "Services/Dictation/RecordingFinishedHandler.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "Services/IndicatorControl/RecordingStateController.h"
#include "Services/IndicatorControl/SpeechErrorMapper.h"
#include "Services/IndicatorControl/TextFieldFocusMonitor.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Services/System/ApplicationIdentity.h"
#include "Services/System/BrowserDetection.h"
#include "Services/System/GlobalHotkeyMonitor.h"
#include "Services/System/WindowActivation.h"
#include "Services/TextTransform/AgentSelectedTextCapturer.h"
#include "Services/TextTransform/AgentTextTransformer.h"
#include "Services/TextTransform/DictationAgentResultHandler.h"
#include "Services/TextTransform/SystemActionExecutor.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>

KESTRO_LOGGING_CATEGORY(lcCoordinator, "Coordinator")

namespace {

// How long an error card stays when it offers no action; handleSpeechError() gives cards with an
// action no time limit.
constexpr double kUnactionableErrorSeconds = 3.0;

// A free coroutine, so a provider's closure may be replaced while a token is awaited.
QCoro::Task<std::optional<QString>> validTokenOf(QPointer<AuthService> auth)
{
    // The pointer is a by-value parameter, so it lives in the coroutine's own frame. A service
    // that is gone gives the same answer as having no token.
    if (!auth) {
        co_return std::nullopt;
    }
    co_return co_await auth->validAccessToken();
}

} // namespace

AppCoordinator::AppCoordinator(const CoordinatorPlatform& platform,
                               TranscriptPasteToFocusedAppUseCase& transcriptPaste, QObject* parent)
    : QObject(parent), m_platform(platform), m_transcriptPaste(transcriptPaste)
{
    buildDictationRoad(platform);
    installOverlayCallbacks();
}

AppCoordinator::~AppCoordinator() = default;

void AppCoordinator::buildDictationRoad(const CoordinatorPlatform& platform)
{
    // Parts take references to those built above them, so the order here matters: the agent, for
    // example, must exist before the three handlers that use its detector, transformer or selected
    // text. The header declares them so that a part is destroyed before what it refers to.
    m_hotkeyMonitor = std::make_unique<GlobalHotkeyMonitor>(platform.keyEvents);
    m_focusMonitor = std::make_unique<TextFieldFocusMonitor>(platform.activeWindow, platform.desktopEntries);
    m_stateController = std::make_unique<RecordingStateController>(platform.clipboard);
    m_overlayController = std::make_unique<OverlayWindowController>(
        m_stateController->model(), &platform.activeWindow, platform.defaults);
    m_overlayController->followCompositor(platform.compositor);
    m_overlayController->setWindowHints(platform.overlayWindowHints);
    m_overlayController->setWindowLooks(platform.windowLooks);
    m_meetingIndicator = std::make_unique<MeetingIndicator>();

    m_dictationOverlay = std::make_unique<DictationOverlayAdapter>(*m_stateController);
    m_resultPanel = std::make_unique<ResultPanelAdapter>(*m_stateController);
    m_hotkeyAdapter = std::make_unique<HotkeyMonitorAdapter>(*m_hotkeyMonitor);
    m_agent = std::make_unique<DictationAgent>(platform);
    m_dictationResults =
        std::make_unique<DictationAgentResultHandler>(m_agent->resultHandler(), *m_resultPanel);

    // Starts without account, store and settings; attach() fills those three fields.
    m_recordingFinishedHandler = std::make_unique<RecordingFinishedHandler>(
        *m_dictationOverlay, m_agent->commandDetector(), m_agent->transformer(), *m_dictationResults);
    m_hotkeyHandler =
        std::make_unique<HotkeyRecordingHandler>(*m_hotkeyAdapter, *m_dictationOverlay, *m_meetingIndicator,
                                                 m_agent->selectedText(), platform.defaults);
    m_bubbleDictation = std::make_unique<BubbleDictation>(
        BubbleDictation::Parts{*m_stateController, *m_meetingIndicator, m_agent->selectedText(),
                               *m_recordingFinishedHandler, platform.activeWindow});
    m_bubblePresenter =
        std::make_unique<BubblePresenter>(*m_focusMonitor, *m_overlayController, m_stateController->model());
}

// Construction steps after the parts exist: the meeting indicator's controller, the focused
// application provider, the error card's actions, the secretary controls and the bubble.
void AppCoordinator::installOverlayCallbacks()
{
    QPointer self(this);
    m_meetingIndicator->setController(m_stateController.get());
    m_stateController->model().setStyleLookup(
        [&styles = m_platform.appStyles](const QString& bundleID) { return styles.showsBadge(bundleID); });
    // Each question about the focused application also gives the style index a chance to renew
    // itself, so no timer is needed here.
    m_stateController->setFocusedAppProvider([self]() -> std::optional<OverlayApp> {
        if (!self) {
            return std::nullopt;
        }
        self->refreshAppStyleIndex();
        return self->m_focusMonitor->focusedApp();
    });
    connect(m_stateController.get(), &RecordingStateController::errorActionChosen, this,
            &AppCoordinator::handleErrorAction);
    MeetingIndicator* meeting = m_meetingIndicator.get();
    m_stateController->model().onSecretaryTapped = [meeting] { meeting->requestStart(); };
    // The window opener is copied into the closure, so it can be called without the coordinator. A
    // null navigation only leaves the tab unchanged.
    connect(meeting, &MeetingIndicator::secretaryRequested, meeting,
            [self, openMainWindow = m_platform.openMainWindow] {
                openSecretary(self ? self->navigation() : nullptr, openMainWindow);
            });
    // Asked at the moment of need rather than read once: no recording service exists yet at this
    // point, and a later attach() may bring another. Without one the answer is false.
    m_bubblePresenter->setupObservers(
        [self] { return self && self->m_speech && self->m_speech->isRecording(); });
    connect(m_bubblePresenter.get(), &BubblePresenter::bubbleTapped, this,
            &AppCoordinator::startRecordingFromBubble);
}

void AppCoordinator::setNavigation(AppNavigationViewModel* nav)
{
    m_nav = nav;
}

AppNavigationViewModel* AppCoordinator::navigation() const
{
    return m_nav;
}

SpeechRecordingService* AppCoordinator::speech() const
{
    return m_speech;
}

AuthService* AppCoordinator::auth() const
{
    return m_auth;
}

SettingsViewModel* AppCoordinator::settings() const
{
    return m_settings;
}

TranscriptionHistoryPersisting* AppCoordinator::store() const
{
    return m_store;
}

// MARK: attachment

void AppCoordinator::attach(SettingsViewModel& settings, SpeechRecordingService& speech, AuthService& auth,
                            TranscriptionHistoryPersisting* store)
{
    m_settings = &settings;
    // Subscribes anew on every call; the old connections are cut first, so attaching the same
    // service twice does not deliver its signals twice.
    setSpeech(&speech);
    m_auth = &auth;
    if (store) {
        m_store = store;
    }
    // m_adaptedSettings is only compared, never followed. With the same settings object the
    // adapter survives, and so do the pointers to it that a running dictation holds; only a
    // different object replaces it.
    if (m_adaptedSettings != &settings) {
        m_adaptedSettings = &settings;
        m_dictationSettings = std::make_unique<DictationSettingsAdapter>(settings);
    }
    m_recordingFinishedHandler->auth = [authService = QPointer<AuthService>(&auth)] {
        return validTokenOf(authService);
    };
    // m_store turns null by itself when its store is destroyed, while m_adaptedStore keeps the old
    // address. Attaching without a store after that finds the two unequal and drops the adapter of
    // the dead store; attaching the same live store again changes nothing.
    if (m_adaptedStore != m_store) {
        m_adaptedStore = m_store;
        m_history = m_store ? std::make_unique<DictationHistoryAdapter>(*m_store) : nullptr;
    }
    // Plain pointers, so they are set after the adapters above may have been replaced.
    m_recordingFinishedHandler->store = m_history.get();
    m_recordingFinishedHandler->settings = m_dictationSettings.get();
    // attach() runs repeatedly; without the unique connection a second call would paste every text
    // twice. Qt can recognise the duplicate only because the slot is a member function, not a
    // lambda.
    connect(m_recordingFinishedHandler.get(), &RecordingFinishedHandler::pasteRequested, this,
            &AppCoordinator::pasteAndDismiss, Qt::UniqueConnection);
    QPointer self(this);
    m_bubbleDictation->attach(&speech, &auth, m_dictationSettings.get());
    m_bubblePresenter->applySettings(settings);
    // Needs m_auth, set above; before the first attach this call does nothing.
    refreshAppStyleIndex();
    // The closures look up the frontmost browser and application when called, not now. The last
    // one lets the key's handler supersede a dictation begun from the bubble.
    m_hotkeyHandler->attach(
        m_dictationSettings.get(), &speech,
        [self]() -> std::optional<QString> {
            return self ? BrowserDetection::frontmostBrowserName(self->m_platform.activeWindow)
                        : std::nullopt;
        },
        [self]() -> std::optional<QString> { return self ? self->frontmostBundleID() : std::nullopt; },
        [self] {
            if (self) {
                self->m_bubbleDictation->supersede();
            }
        },
        m_recordingFinishedHandler.get());
}

void AppCoordinator::startHotkeyIfNeeded()
{
    m_hotkeyHandler->restart();
}

std::unique_ptr<OnboardingDictation> AppCoordinator::makeOnboardingDictation()
{
    auto bridge = std::make_unique<OnboardingDictation>();
    // Keys the desktop holds for the application reach the trial from the session's key source.
    connect(&m_platform.keyEvents, &KeyEventSource::keyEvent, bridge.get(),
            [bridge = bridge.get()](const KeyEvent& event) {
                // A held key counts once: press, repeat, repeat, release reaches the bridge as one
                // press and one release.
                if (!event.autoRepeat) {
                    Q_EMIT bridge->desktopKey(event.keyCode, event.pressed);
                }
            });
    // Before the first attach the bridge carries desktop keys only; its start and stop stay unset.
    if (!m_speech) {
        return bridge;
    }
    bridge->bind(*m_speech);
    QPointer self(this);
    // The takes are static coroutines given a guarded pointer, so they can notice after a wait
    // that the coordinator has gone.
    bridge->start = [self] { return startOnboardingTake(self); };
    bridge->stop = [self] { return stopOnboardingTake(self); };
    return bridge;
}

// A trial take of the first-run wizard: a bare recording with a fresh token, nothing else of the
// dictation road. A recording still running is ended first and its text dropped.
QCoro::Task<> AppCoordinator::startOnboardingTake(QPointer<AppCoordinator> self)
{
    if (!self || !self->m_speech) {
        co_return;
    }
    // Guarded apart from the coordinator, because either may disappear while the token is awaited.
    QPointer<SpeechRecordingService> speech = self->m_speech;
    if (speech->isRecording()) {
        speech->discardRecording();
    }
    speech->prepareNewRecordingSession();
    // The microphone listens from the press on; what it hears while the token comes goes out first.
    speech->holdCapture();
    const std::optional<QString> token = co_await validTokenOf(self->m_auth);
    if (!speech) {
        co_return;
    }
    // The service lives on with a capture held since the press, and nobody is left to start the
    // recording, so the held sound is dropped here.
    if (!self) {
        speech->dropHeldCapture();
        co_return;
    }
    // A missing token becomes an empty string and the recording is still started. The settings
    // adapter exists whenever m_speech was set, since attach() alone sets both.
    speech->startRecording(token.value_or(QString()), self->m_dictationSettings->transcriptionLanguageID());
}

QCoro::Task<QString> AppCoordinator::stopOnboardingTake(QPointer<AppCoordinator> self)
{
    // Without a coordinator or a service the take ends with empty text.
    if (!self || !self->m_speech) {
        co_return QString();
    }
    co_return co_await self->m_speech->finishRecording();
}

// MARK: the recording service's five subscriptions

void AppCoordinator::setSpeech(SpeechRecordingService* speech)
{
    // The new service must be stored before the wiring, as each method below reads m_speech. Each
    // cuts its old connection before testing for null.
    m_speech = speech;
    wireTranscriptToOverlay();
    wireAmplitudeToOverlay();
    wireSessionReadyToOverlay();
    wireSpeechErrors();
}

void AppCoordinator::wireTranscriptToOverlay()
{
    // On the first call the handle is empty and disconnecting it does nothing.
    disconnect(m_transcriptSubscription);
    if (!m_speech) {
        return;
    }
    RecordingStateController* controller = m_stateController.get();
    // Hands over the present text at once, so the overlay does not keep the words of an earlier
    // service until the next change.
    controller->transcriptReceived(m_speech->transcript());
    m_transcriptSubscription =
        connect(m_speech, &SpeechRecordingService::transcriptChanged, this,
                [controller](const QString& text) { controller->transcriptReceived(text); });
}

void AppCoordinator::wireAmplitudeToOverlay()
{
    disconnect(m_amplitudeSubscription);
    if (!m_speech) {
        return;
    }
    RecordingOverlayModel* model = &m_stateController->model();
    const float current = m_speech->micAmplitude();
    // The starting level is queued like the later ones. Both go to the same receiver, which
    // handles them in the order posted, so the old level cannot overwrite a newer one; set
    // directly, it would instead overtake levels still waiting.
    QMetaObject::invokeMethod(
        this, [model, current] { model->setMicAmplitude(current); }, Qt::QueuedConnection);
    m_amplitudeSubscription = connect(
        m_speech, &SpeechRecordingService::micAmplitudeChanged, this,
        [model](float level) { model->setMicAmplitude(level); }, Qt::QueuedConnection);
}

void AppCoordinator::wireSessionReadyToOverlay()
{
    disconnect(m_sessionReadySubscription);
    if (!m_speech) {
        return;
    }
    RecordingOverlayModel* model = &m_stateController->model();
    const bool current = m_speech->isSessionReady();
    // Same order as for the amplitude: the state read now is delivered before any change that
    // follows it.
    QMetaObject::invokeMethod(
        this, [model, current] { model->setIsSessionReady(current); }, Qt::QueuedConnection);
    m_sessionReadySubscription = connect(
        m_speech, &SpeechRecordingService::isSessionReadyChanged, this,
        [model](bool ready) { model->setIsSessionReady(ready); }, Qt::QueuedConnection);
}

void AppCoordinator::wireSpeechErrors()
{
    disconnect(m_errorSubscription);
    if (!m_speech) {
        return;
    }
    // A recording's missing text was told when that recording ended; it is not told again.
    if (const std::optional<SpeechError> current = m_speech->error();
        current && current->kind != SpeechError::Kind::Unrecognized) {
        // Carries its own copy of the error, since the service may have cleared or replaced it by
        // the time the call runs. That happens after attach() has returned, and
        // handleSpeechError() checks suppression then, not now.
        QMetaObject::invokeMethod(
            this, [this, error = *current] { handleSpeechError(error); }, Qt::QueuedConnection);
    }
    m_errorSubscription = connect(
        m_speech, &SpeechRecordingService::errorChanged, this,
        [this](const std::optional<SpeechError>& error) {
            // The signal also fires with no value when an error is cleared; a card already shown
            // is left alone.
            if (error) {
                handleSpeechError(*error);
            }
        },
        Qt::QueuedConnection);
}

// MARK: suppression

void AppCoordinator::setOnboardingActive(bool active)
{
    m_isOnboardingActive = active;
    updateOverlaySuppression();
}

void AppCoordinator::setVoiceLayerActive(bool active)
{
    m_isVoiceLayerActive = active;
    updateOverlaySuppression();
}

void AppCoordinator::updateOverlaySuppression()
{
    // Both reasons are kept apart so that ending one does not lift the other. If the voice layer
    // comes on during the wizard and the wizard then ends, the result stays true throughout; only
    // when the voice layer goes off too does it turn false and the key is armed again.
    const bool suppressed = m_isOnboardingActive || m_isVoiceLayerActive;
    // Only a real change goes on; a repeated call would otherwise dismiss the overlay or restart
    // the key for nothing.
    if (suppressed == m_isOverlaySuppressed) {
        return;
    }
    m_isOverlaySuppressed = suppressed;
    // Set before the branch below, so that on the way back the handler is no longer suspended when
    // restart() is called.
    m_hotkeyHandler->setSuspended(suppressed);
    m_bubblePresenter->setSuppressed(suppressed);
    m_bubbleDictation->setSuppressed(suppressed);
    if (suppressed) {
        m_hotkeyMonitor->stop();
        // A recording meeting keeps its capsule; only dictation's overlay is put away.
        if (!m_meetingIndicator->isActive()) {
            m_stateController->dismiss();
        }
    } else {
        m_hotkeyHandler->restart();
    }
}

void AppCoordinator::refreshAppStyleIndex()
{
    // The focused-application provider may ask before any account is attached; there is no token
    // to offer then.
    if (!m_auth) {
        return;
    }
    // Hands over a way to get a token rather than a token, and captures the guarded account
    // pointer instead of the coordinator.
    m_platform.appStyles.refreshIfStale([auth = m_auth] { return validTokenOf(auth); });
}

// MARK: paste and errors

// Pasting needs synthetic input (XTEST, or a Wayland session's typing road); without it the text
// stays unpasted and the card says what is missing, as the permission rows do, until the user acts
// on it.
void AppCoordinator::pasteAndDismiss(const QString& text)
{
    if (!m_platform.pasteKeystrokes.isSyntheticInputAvailable()) {
        // The missing time limit keeps the card up; pasteAndDismiss() of the state controller is
        // not reached, so nothing is pasted.
        m_stateController->showError(
            OverlayError::accessibilityPermission(SessionInputNote::pasteText(m_platform.session.probe())),
            std::nullopt);
        return;
    }
    QPointer self(this);
    TranscriptPasteConfiguration configuration;
    // Both closures test the coordinator when called. The pause stops the monitor itself, while
    // the way back goes through the handler's restart(), as it does when suppression ends.
    configuration.pauseGlobalHotkey = [self] {
        if (self) {
            self->m_hotkeyMonitor->stop();
        }
    };
    configuration.resumeGlobalHotkey = [self] {
        if (self) {
            self->m_hotkeyHandler->restart();
        }
    };
    ConfiguredTranscriptPaste paste(m_transcriptPaste, std::move(configuration), m_platform.clipboardTurns);
    m_stateController->pasteAndDismiss(text, paste);
}

void AppCoordinator::handleErrorAction(const OverlayErrorAction& action)
{
    switch (action.kind) {
    case OverlayErrorAction::Kind::OpenAppSettings:
        openAppSettings();
        return;
    case OverlayErrorAction::Kind::OpenUrl: {
        const QUrl url(action.url, QUrl::StrictMode);
        // Strict parsing makes a malformed address invalid, and one without a scheme, such as
        // "help/page", is relative; both are dropped silently. The opener also receives the list
        // of schemes it may use.
        if (url.isValid() && !url.isRelative()) {
            m_platform.urlOpener.open(url, SystemActionExecutor::allowedUrlSchemes());
        }
        return;
    }
    case OverlayErrorAction::Kind::Retry:
        return;
    }
}

void AppCoordinator::openAppSettings()
{
    // The two halves are independent: without navigation the window still comes forward, and
    // without a window the sheet is still chosen.
    if (m_nav) {
        m_nav->setOpenSheet(NavSheet::settings);
    }
    if (QWidget* window = MenuBarController::findAppWindow()) {
        WindowActivation::bringToFront(*window);
    }
}

// The main window comes forward even when the coordinator is gone; only the tab needs it.
void AppCoordinator::openSecretary(AppNavigationViewModel* nav, const std::function<void()>& openMainWindow)
{
    if (nav) {
        nav->setSelectedTab(NavTab::secretary);
    }
    if (openMainWindow) {
        openMainWindow();
    }
}

void AppCoordinator::handleSpeechError(const SpeechError& speechError)
{
    // Tested on delivery because errors arrive through the event queue, and suppression may have
    // begun since they were sent. A dropped error is not kept for later.
    if (m_isOverlaySuppressed) {
        return;
    }
    const OverlayError error = SpeechErrorMapper::map(speechError);
    // An error with an action waits for the user, who needs time to choose it; one without gets
    // 3.0 seconds.
    const std::optional<double> autoDismiss =
        error.action ? std::nullopt : std::optional<double>(kUnactionableErrorSeconds);
    m_stateController->showError(error, autoDismiss);
}

// MARK: the bubble road

void AppCoordinator::startRecordingFromBubble()
{
    m_bubbleDictation->start();
}

bool AppCoordinator::isBubbleRecording() const
{
    return m_bubbleDictation->isRecording();
}

// MARK: helpers

std::optional<QString> AppCoordinator::frontmostBundleID() const
{
    // Looked up afresh on each call, as the key's handler asks through the closure given in
    // attach().
    return ApplicationIdentity::frontmost(m_platform.activeWindow);
}

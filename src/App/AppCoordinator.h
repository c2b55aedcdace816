#pragma once

#include "App/CoordinatorPlatform.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class AppNavigationViewModel;
class AuthService;
class BubbleDictation;
class BubblePresenter;
class DictationAgent;
class DictationAgentResultHandler;
class DictationHistoryAdapter;
class DictationOverlayAdapter;
class DictationSettingsAdapter;
class GlobalHotkeyMonitor;
class HotkeyMonitorAdapter;
class HotkeyRecordingHandler;
class MeetingIndicator;
class OnboardingDictation;
class OverlayWindowController;
class RecordingFinishedHandler;
class RecordingStateController;
class ResultPanelAdapter;
class SettingsViewModel;
class SpeechRecordingService;
struct SpeechError;
class TextFieldFocusMonitor;
class TranscriptionHistoryPersisting;
class TranscriptPasteToFocusedAppUseCase;
struct OverlayErrorAction;

// Joins the dictation road: owns the overlay's state machine and windows, the push-to-talk key
// monitor and handler, the text transform, the focus monitor and the click-to-dictate bubble, and
// connects them to the long-lived services of the content root (settings, recording service,
// account, history). One per process; lives on the main thread for the life of the process.
//
// Dictation is suppressed while the first-run wizard or the voice layer is on screen: the key is
// disarmed, the bubble hidden, the overlay dismissed and recording errors dropped.
class AppCoordinator : public QObject
{
    Q_OBJECT

public:
    AppCoordinator(const CoordinatorPlatform& platform, TranscriptPasteToFocusedAppUseCase& transcriptPaste,
                   QObject* parent = nullptr);
    ~AppCoordinator() override;

    // Called each time the main window's content comes on screen; safe to repeat. A null store
    // keeps the store of an earlier attachment.
    void attach(SettingsViewModel& settings, SpeechRecordingService& speech, AuthService& auth,
                TranscriptionHistoryPersisting* store);
    // Arms the push-to-talk key once setup is complete (after the first-run wizard).
    void startHotkeyIfNeeded();
    // The first-run wizard's bridge to the recording service; not live before the first attach.
    std::unique_ptr<OnboardingDictation> makeOnboardingDictation();
    // The bubble's tap: one dictation started by a click instead of the key.
    void startRecordingFromBubble();

    bool isOnboardingActive() const { return m_isOnboardingActive; }
    void setOnboardingActive(bool active);
    bool isVoiceLayerActive() const { return m_isVoiceLayerActive; }
    void setVoiceLayerActive(bool active);
    bool isOverlaySuppressed() const { return m_isOverlaySuppressed; }
    bool isBubbleRecording() const;

    void setNavigation(AppNavigationViewModel* nav);
    AppNavigationViewModel* navigation() const;

    RecordingStateController& stateController() { return *m_stateController; }
    OverlayWindowController& overlayController() { return *m_overlayController; }
    GlobalHotkeyMonitor& hotkeyMonitor() { return *m_hotkeyMonitor; }
    HotkeyRecordingHandler& hotkeyHandler() { return *m_hotkeyHandler; }
    BubblePresenter& bubblePresenter() { return *m_bubblePresenter; }
    MeetingIndicator& meetingIndicator() { return *m_meetingIndicator; }
    TextFieldFocusMonitor& focusMonitor() { return *m_focusMonitor; }
    SpeechRecordingService* speech() const;
    AuthService* auth() const;
    SettingsViewModel* settings() const;
    TranscriptionHistoryPersisting* store() const;

private:
    void buildDictationRoad(const CoordinatorPlatform& platform);
    void installOverlayCallbacks();
    void setSpeech(SpeechRecordingService* speech);
    void wireTranscriptToOverlay();
    void wireAmplitudeToOverlay();
    void wireSessionReadyToOverlay();
    void wireSpeechErrors();
    void updateOverlaySuppression();
    void refreshAppStyleIndex();
    void pasteAndDismiss(const QString& text);
    void handleErrorAction(const OverlayErrorAction& action);
    void handleSpeechError(const SpeechError& error);
    void openAppSettings();
    static void openSecretary(AppNavigationViewModel* nav, const std::function<void()>& openMainWindow);
    static QCoro::Task<> startOnboardingTake(QPointer<AppCoordinator> self);
    static QCoro::Task<QString> stopOnboardingTake(QPointer<AppCoordinator> self);
    std::optional<QString> frontmostBundleID() const;

    CoordinatorPlatform m_platform;
    TranscriptPasteToFocusedAppUseCase& m_transcriptPaste;

    std::unique_ptr<RecordingStateController> m_stateController;
    std::unique_ptr<OverlayWindowController> m_overlayController;
    std::unique_ptr<MeetingIndicator> m_meetingIndicator;
    std::unique_ptr<GlobalHotkeyMonitor> m_hotkeyMonitor;
    std::unique_ptr<TextFieldFocusMonitor> m_focusMonitor;

    std::unique_ptr<DictationOverlayAdapter> m_dictationOverlay;
    std::unique_ptr<ResultPanelAdapter> m_resultPanel;
    std::unique_ptr<HotkeyMonitorAdapter> m_hotkeyAdapter;
    std::unique_ptr<DictationAgent> m_agent;
    std::unique_ptr<DictationAgentResultHandler> m_dictationResults;
    // The adapters stay while their settings and store stay: a dictation in flight keeps its own.
    std::unique_ptr<DictationSettingsAdapter> m_dictationSettings;
    const SettingsViewModel* m_adaptedSettings = nullptr;
    std::unique_ptr<DictationHistoryAdapter> m_history;
    const TranscriptionHistoryPersisting* m_adaptedStore = nullptr;

    std::unique_ptr<RecordingFinishedHandler> m_recordingFinishedHandler;
    std::unique_ptr<HotkeyRecordingHandler> m_hotkeyHandler;
    std::unique_ptr<BubblePresenter> m_bubblePresenter;
    std::unique_ptr<BubbleDictation> m_bubbleDictation;

    QPointer<SettingsViewModel> m_settings;
    QPointer<AuthService> m_auth;
    QPointer<TranscriptionHistoryPersisting> m_store;
    QPointer<AppNavigationViewModel> m_nav;
    QPointer<SpeechRecordingService> m_speech;

    QMetaObject::Connection m_transcriptSubscription;
    QMetaObject::Connection m_amplitudeSubscription;
    QMetaObject::Connection m_sessionReadySubscription;
    QMetaObject::Connection m_errorSubscription;

    bool m_isOnboardingActive = false;
    bool m_isVoiceLayerActive = false;
    bool m_isOverlaySuppressed = false;
};

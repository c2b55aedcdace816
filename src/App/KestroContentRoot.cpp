#include "App/KestroContentRoot.h"

#include "App/AgentIslandAssembly.h"
#include "App/AppCoordinator.h"
#include "App/AppServiceFactory.h"
#include "App/MenuBarController.h"
#include "App/PastePipeline.h"
#include "App/VoiceLayerAssembly.h"
#include "Core/AppEnvironment.h"
#include "Core/Base/PreviewHostRuntime.h"
#include "Core/FeatureAvailability.h"
#include "Features/Auth/AuthViewModel.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/VoiceLayerHUD/VoiceLayerHUD.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/Modules/OnDemand.h"
#include "Services/Auth/AuthConfiguration.h"
#include "Services/Auth/AuthService.h"
#include "Services/Auth/TokenStorage.h"
#include "Services/Network/NetworkMonitor.h"
#include "Services/Network/QtNetworkPathSource.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Recording/RecordingStartSound.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Services/Storage/LocalStore.h"
#include "Services/Storage/TranscriptionStore.h"
#include "Services/System/LaunchAtLoginService.h"
#include "Services/Update/AptPackageVersionQuery.h"
#include "Services/Update/UpdateChecker.h"
#include "Services/Usage/UsageService.h"
#include "Services/VoiceLayer/VoiceLayerController.h"
#include "Services/VoiceLayer/VoiceLayerHotkey.h"

#include <QCoreApplication>

// The order matters: the local store exists before any service, the account before the sign-in
// screen, and the coordinator before the navigation it is given. A preview host restores no
// sign-in, monitors no network, starts no update check and shows no tray item; everything else is
// built as in a normal launch.
KestroContentRoot::KestroContentRoot(const ContentRootPlatform& platform, QObject* parent) : QObject(parent)
{
    const bool previewHost = isPreviewHost();
    m_modelContainer = std::make_unique<LocalStore>();

    AuthConfiguration authConfiguration;
    authConfiguration.issuerURL = AppEnvironment::authIssuerURL();
    authConfiguration.apiBaseURL = AppEnvironment::apiBaseURL();
    authConfiguration.redirectScheme = AppEnvironment::oauthRedirectScheme();
    authConfiguration.previewHostMode = previewHost;
    m_tokenStorage =
        std::make_unique<TokenStorage>(platform.secrets, platform.desktop.defaults, platform.desktopNotifier);
    m_auth = std::make_unique<AuthService>(*m_tokenStorage, platform.desktop.urlOpener,
                                           platform.notifications, std::move(authConfiguration));
    // The API's health endpoint re-checks a path the system counts as unusable.
    // Qt's network information backend loads once the first window is up (startAfterFirstWindow).
    if (previewHost) {
        m_network = std::make_unique<NetworkMonitor>(true);
    } else {
        auto path = std::make_unique<QtNetworkPathSource>(QtNetworkPathSource::Backend::whenAsked);
        m_networkPath = path.get();
        m_network =
            std::make_unique<NetworkMonitor>(std::move(path), NetworkMonitor::against(platform.desktop.rest));
    }
    m_launchAtLogin = std::make_unique<LaunchAtLoginService>(QCoreApplication::applicationFilePath());
    m_settings = std::make_unique<SettingsViewModel>(platform.desktop.defaults, *m_launchAtLogin);
    m_chimeOutput = std::make_unique<OnDemandSpeechOutput>(platform.pulse, "Recording chime");
    m_startSound = std::make_unique<RecordingStartSound>(*m_chimeOutput);
    m_speech = std::make_unique<SpeechRecordingService>(platform.microphone, AppEnvironment::wsBaseURL());
    m_speech->setStartSound(m_startSound.get());
    m_speech->setReportsUnrecognizedSpeech(true);
    m_store = std::make_unique<TranscriptionStore>();
    connect(m_store.get(), &TranscriptionStore::saveFailed, this,
            [notifier = &platform.desktopNotifier](const QString& message) {
                notifier->notify(QStringLiteral("kestro-history-save"), QStringLiteral("Kestro"), message);
            });
    m_paste = AppServiceFactory::transcriptPasteToFocusedApp(platform.desktop.clipboard,
                                                             platform.desktop.pasteKeystrokes);

    m_authScreen = AppServiceFactory::authScreenViewModel(*m_auth, *m_network);
    m_coordinator = std::make_unique<AppCoordinator>(platform.desktop, m_paste->useCase());
    m_usage = std::make_unique<UsageService>(*m_modelContainer, platform.desktop.rest);
    // Signing out drops the usage figures, so the next account never sees them.
    connect(m_auth.get(), &AuthService::isAuthenticatedChanged, m_usage.get(),
            [usage = m_usage.get()](bool signedIn) {
                if (!signedIn) {
                    usage->clear();
                }
            });
    m_nav = std::make_unique<AppNavigationViewModel>();
    m_coordinator->setNavigation(m_nav.get());
    m_packageVersions = std::make_unique<AptPackageVersionQuery>(platform.processes);
    // The checks start with startAfterFirstWindow(), once the first window is on screen.
    m_updateChecker = std::make_unique<UpdateChecker>(platform.desktop.defaults, *m_packageVersions, false);
    m_checksUpdates = !previewHost;
    // The tray item and its menu come with startAfterFirstWindow().
    if (!previewHost) {
        m_tray = &platform.tray;
        m_delegate = &platform.delegate;
        buildVoiceLayer(platform);
    }
    forwardChanges();
}

KestroContentRoot::~KestroContentRoot() = default;

// The voice companion, with the shortcut that switches it on and off.
void KestroContentRoot::buildVoiceLayer(const ContentRootPlatform& platform)
{
    AuthService* auth = m_auth.get();
    SettingsViewModel* settings = m_settings.get();
    const VoiceLayerAssembly::Platform voice{platform.desktop.keyEvents,
                                             platform.desktop.activeWindow,
                                             platform.desktop.accessibility,
                                             platform.processes,
                                             platform.desktop.urlOpener,
                                             platform.notifications,
                                             platform.desktop.defaults,
                                             AppEnvironment::wsBaseURL(),
                                             AppEnvironment::apiBaseURL(),
                                             platform.actuator,
                                             &platform.windowFrames,
                                             platform.agentSender,
                                             platform.agentTerminalSend,
                                             &platform.desktop.desktopEntries,
                                             platform.pulse,
                                             platform.processTable,
                                             platform.screens,
                                             platform.readsOtherWindows};
    m_voiceLayer = std::make_unique<VoiceLayerAssembly>(
        voice, [auth] { return auth->validAccessToken(); },
        [settings] {
            const QString language = settings->transcriptionLanguageID();
            return language.isEmpty() ? QStringLiteral("auto") : language;
        },
        *m_coordinator);
    // The companion's shortcut and the coding agents' terminal tool (asked only by agents the
    // companion runs) are listened for once the first window is up: the shortcut's own connection
    // to the display would otherwise be opened before it.
    m_agentAccessibility = &platform.desktop.accessibility;

    // The island shows while the voice layer is on and acts through its controller.
    m_agentIsland = std::make_unique<AgentIslandAssembly>(
        AgentIslandAssembly::Platform{platform.desktop.activeWindow, platform.desktop.overlayWindowHints,
                                      platform.windowFrames, platform.desktopInput,
                                      &m_voiceLayer->contextEngine(), m_voiceLayer->liveSessions(),
                                      platform.pointer, platform.desktop.windowLooks},
        m_voiceLayer->controller());
    if (FeatureAvailability::developmentBuild) {
        buildVoiceLayerHUD(platform);
    }
}

// The developer panel over the voice layer and its context engine, opened from the tray menu; it
// goes a few seconds after the layer switches off.
void KestroContentRoot::buildVoiceLayerHUD(const ContentRootPlatform& platform)
{
    VoiceLayerController* controller = &m_voiceLayer->controller();
    m_voiceLayerHUD =
        std::make_unique<VoiceLayerHUD>(m_voiceLayer->contextEngine(), &platform.desktop.overlayWindowHints);
    VoiceLayerHUD* hud = m_voiceLayerHUD.get();
    connect(&controller->model(), &VoiceLayerModel::phaseChanged, hud, [hud](VoiceLayerPhase phase) {
        if (phase == VoiceLayerPhase::off) {
            hud->hideLater();
        }
    });
}

bool KestroContentRoot::isPreviewHost()
{
    return PreviewHostRuntime::isRunningForPlaygrounds();
}

template <typename Service, typename... Notifiers>
void KestroContentRoot::forward(Service* service, Notifiers... notifiers)
{
    (connect(service, notifiers, this, &KestroContentRoot::changed, Qt::QueuedConnection), ...);
}

// Each change of a forwarded service becomes exactly one change of the root, on a later turn. The
// microphone level is not forwarded: nothing the window's scenes choose from depends on it, and the
// views that show it follow it themselves.
void KestroContentRoot::forwardChanges()
{
    forward(m_auth.get(), &AuthService::changed);
    forward(m_authScreen.get(), &AuthViewModel::changed);
    forward(m_settings.get(), &SettingsViewModel::changed);
    forward(m_speech.get(), &SpeechRecordingService::transcriptChanged,
            &SpeechRecordingService::isRecordingChanged, &SpeechRecordingService::errorMessageChanged,
            &SpeechRecordingService::isSessionReadyChanged);
    forward(m_network.get(), &NetworkMonitor::isConnectedChanged);
    forward(m_usage.get(), &UsageService::usageChanged, &UsageService::sessionsChanged,
            &UsageService::isLoadingChanged, &UsageService::loadErrorChanged);
    forward(m_store.get(), &TranscriptionStore::recordsChanged);
    forward(m_nav.get(), &AppNavigationViewModel::changed);
}

// The tray item and its menu, with the developer panel's entry where there is one.
void KestroContentRoot::buildMenuBar()
{
    m_menuBar = std::make_unique<MenuBarController>(*m_tray, *m_delegate, *m_speech,
                                                    FeatureAvailability::developmentBuild);
    if (!m_voiceLayerHUD) {
        return;
    }
    VoiceLayerController* controller = &m_voiceLayer->controller();
    VoiceLayerHUD* hud = m_voiceLayerHUD.get();
    m_menuBar->offerVoiceLayerHUD([hud, controller] {
        hud->show(controller->model(),
                  {[controller] { controller->resumeListening(); }, [controller] { controller->toggle(); }});
    });
}

void KestroContentRoot::startAfterFirstWindow()
{
    if (m_tray && !m_menuBar) {
        buildMenuBar();
    }
    if (m_networkPath) {
        m_networkPath->loadBackend();
    }
    if (m_checksUpdates) {
        m_updateChecker->startSchedule();
    }
    if (m_voiceLayer) {
        m_voiceLayer->hotkey().install();
        m_voiceLayer->startTerminalTool({*m_agentAccessibility});
    }
}

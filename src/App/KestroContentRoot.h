#pragma once

#include "App/ContentRootPlatform.h"

#include <QObject>

#include <memory>

class AppCoordinator;
class AppNavigationViewModel;
class AptPackageVersionQuery;
class AuthService;
class AuthViewModel;
class LaunchAtLoginService;
class LocalStore;
class MenuBarController;
class NetworkMonitor;
class QtNetworkPathSource;
class PastePipeline;
class RecordingStartSound;
class SpeechOutput;
class SettingsViewModel;
class SpeechRecordingService;
class TokenStorage;
class TranscriptionStore;
class UpdateChecker;
class UsageService;
class VoiceLayerAssembly;
class AgentIslandAssembly;
class VoiceLayerHUD;

// Builds the application's long-lived services once, in a fixed order, and owns them for the life
// of the process. Its changed() follows the services whose state the main window reads (account,
// sign-in screen, settings, recording, connectivity, usage, history, navigation; the coordinator
// publishes nothing), always on a later turn of the event loop: the main window re-evaluates what
// it shows on each. Main thread only.
class KestroContentRoot : public QObject
{
    Q_OBJECT

public:
    explicit KestroContentRoot(const ContentRootPlatform& platform, QObject* parent = nullptr);
    ~KestroContentRoot() override;

    // Asked afresh at every read.
    static bool isPreviewHost();

    AuthService& auth() { return *m_auth; }
    AuthViewModel& authScreen() { return *m_authScreen; }
    SettingsViewModel& settings() { return *m_settings; }
    SpeechRecordingService& speech() { return *m_speech; }
    AppCoordinator& coordinator() { return *m_coordinator; }
    NetworkMonitor& network() { return *m_network; }
    UsageService& usage() { return *m_usage; }
    TranscriptionStore& store() { return *m_store; }
    AppNavigationViewModel& nav() { return *m_nav; }
    UpdateChecker& updateChecker() { return *m_updateChecker; }
    // Shows the tray item and starts the daily update checks (neither in a preview host), loads the
    // network information backend, listens for the companion's shortcut and opens the coding agents'
    // terminal tool socket; the application calls it once its first window is on screen.
    void startAfterFirstWindow();
    LaunchAtLoginService& launchAtLogin() { return *m_launchAtLogin; }
    // Made by startAfterFirstWindow(); absent before it and in a preview host.
    MenuBarController* menuBar() { return m_menuBar.get(); }
    LocalStore& modelContainer() { return *m_modelContainer; }
    // The voice companion; none in a preview host.
    VoiceLayerAssembly* voiceLayer() { return m_voiceLayer.get(); }

signals:
    void changed();

private:
    void forwardChanges();
    void buildVoiceLayer(const ContentRootPlatform& platform);
    void buildVoiceLayerHUD(const ContentRootPlatform& platform);
    void buildMenuBar();
    template <typename Service, typename... Notifiers>
    void forward(Service* service, Notifiers... notifiers);

    std::unique_ptr<LocalStore> m_modelContainer;
    std::unique_ptr<TokenStorage> m_tokenStorage;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<NetworkMonitor> m_network;
    QtNetworkPathSource* m_networkPath = nullptr;
    std::unique_ptr<LaunchAtLoginService> m_launchAtLogin;
    std::unique_ptr<SettingsViewModel> m_settings;
    std::unique_ptr<SpeechOutput> m_chimeOutput;
    std::unique_ptr<RecordingStartSound> m_startSound;
    std::unique_ptr<SpeechRecordingService> m_speech;
    std::unique_ptr<TranscriptionStore> m_store;
    std::unique_ptr<PastePipeline> m_paste;
    std::unique_ptr<AuthViewModel> m_authScreen;
    std::unique_ptr<AppCoordinator> m_coordinator;
    std::unique_ptr<UsageService> m_usage;
    std::unique_ptr<AppNavigationViewModel> m_nav;
    std::unique_ptr<AptPackageVersionQuery> m_packageVersions;
    std::unique_ptr<UpdateChecker> m_updateChecker;
    bool m_checksUpdates = false;
    Accessibility* m_agentAccessibility = nullptr;
    // What the tray item is made with, once the first window is on screen; none in a preview host.
    TrayIcon* m_tray = nullptr;
    AppDelegate* m_delegate = nullptr;
    std::unique_ptr<MenuBarController> m_menuBar;
    std::unique_ptr<VoiceLayerAssembly> m_voiceLayer;
    std::unique_ptr<AgentIslandAssembly> m_agentIsland;
    std::unique_ptr<VoiceLayerHUD> m_voiceLayerHUD;
};

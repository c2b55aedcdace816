#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class AgentSender;
class AgentTerminalSend;
class ClipboardTurns;
class UIActuator;
class DesktopToolRunner;
class AgentDesktopBackend;
class ComputerControlDebug;
class AccessibilityBus;
class AppDelegate;
class AppURLRouter;
class AudioInputDevice;
class AudioSourceCatalog;
class CachedSecretStore;
class ChildProcessLauncher;
class AppStyleIndex;
class ServerStatusMonitor;
class DesktopAssembly;
class DesktopEntryIndex;
class DesktopNotifier;
class DictationPermissions;
class InstanceChannel;
class InterfaceLocale;
class KestroContentRoot;
class KestroRootScenes;
class MeetingDesktop;
class MicrophoneProbe;
class FileRevealer;
class KesBrainSettings;
class NotificationCenter;
class OnboardingChecksSteps;
class QNetworkAccessManager;
class PlatformModule;
class RestClient;
class StorageTransfer;
class RootWindow;
class ScriptConfirmationDialog;
class SecretStore;
class UrlOpener;
class UserDefaults;

// The application as a whole: owns the desktop services, the delegate, the content root and the
// main window for the life of the process, and runs the launch sequence. Main thread only.
class KestroApp : public QObject
{
    Q_OBJECT

public:
    KestroApp();
    ~KestroApp() override;

    // Runs the application; returns the process's exit code. A second instance hands its URLs to
    // the running one and returns 0 at once.
    int run(const QList<QUrl>& urls);

    // The URLs among the command-line arguments (everything after the program name that parses
    // as an absolute URL).
    static QList<QUrl> urlsFromArguments(const QStringList& arguments);

    // Observes and operates other applications for the voice layer's UI actions.
    UIActuator& uiActuator() { return *m_uiActuator; }

private:
    void buildDesktop();
    void buildContent();
    void installDebugHooks();
    void buildAgentSending();
    void showContentOnceReady();

    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<NotificationCenter> m_notifications;
    std::unique_ptr<AppURLRouter> m_router;
    std::unique_ptr<InstanceChannel> m_instanceChannel;
    std::unique_ptr<SecretStore> m_keychain;
    std::unique_ptr<CachedSecretStore> m_secrets;
    std::unique_ptr<ChildProcessLauncher> m_processes;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<DesktopNotifier> m_desktopNotifier;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<KesBrainSettings> m_agentSettings;
    std::unique_ptr<FileRevealer> m_fileRevealer;

    // libpulse comes with this module at the first recording, list of microphones or sound; every
    // part of the sound server below and in the content stands on it.
    std::unique_ptr<PlatformModule> m_pulseModule;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<StorageTransfer> m_storage;
    std::unique_ptr<RestClient> m_rest;
    std::unique_ptr<ServerStatusMonitor> m_serverStatus;
    std::unique_ptr<DesktopEntryIndex> m_desktopEntries;
    // The session's desktop, decided once: everything below that acts in it goes before it.
    std::unique_ptr<DesktopAssembly> m_desktop;
    // The outside desktop tool outlives the actuator that asks it first.
    std::unique_ptr<DesktopToolRunner> m_desktopToolRunner;
    std::unique_ptr<AgentDesktopBackend> m_desktopTool;
    std::unique_ptr<UIActuator> m_uiActuator;
    std::unique_ptr<ComputerControlDebug> m_debugHooks;
    std::unique_ptr<ClipboardTurns> m_clipboardTurns;
    std::unique_ptr<AgentSender> m_agentSender;
    std::unique_ptr<AgentTerminalSend> m_agentTerminalSend;
    std::unique_ptr<ScriptConfirmationDialog> m_scriptConfirmation;
    std::unique_ptr<AudioInputDevice> m_microphone;
    std::unique_ptr<AppStyleIndex> m_appStyles;
    std::unique_ptr<AccessibilityBus> m_accessibilityBus;
    std::unique_ptr<MicrophoneProbe> m_microphoneProbe;
    std::unique_ptr<DictationPermissions> m_permissions;
    std::unique_ptr<MeetingDesktop> m_meetings;
    std::unique_ptr<AudioSourceCatalog> m_audioSources;
    std::unique_ptr<OnboardingChecksSteps> m_onboardingSteps;

    std::unique_ptr<KestroContentRoot> m_content;
    std::unique_ptr<InterfaceLocale> m_interfaceLocale;
    std::unique_ptr<RootWindow> m_window;
    std::unique_ptr<KestroRootScenes> m_scenes;
    bool m_launched = false;
    bool m_sessionRestored = false;
    // The Secret Service has had its moment: the window comes up whether or not it has answered.
    bool m_sessionWaitOver = false;
};

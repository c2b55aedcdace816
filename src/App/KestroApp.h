#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class UIActuator;
class ActingAssembly;
class AppDelegate;
class AppURLRouter;
class CachedSecretStore;
class ChildProcessLauncher;
class AppStyleIndex;
class DesktopAssembly;
class DesktopEntryIndex;
class DesktopNotifier;
class InstanceChannel;
class InterfaceLocale;
class KestroContentRoot;
class KestroRootScenes;
class MeetingDesktop;
class MicrophoneAssembly;
class FileRevealer;
class KesBrainSettings;
class NotificationCenter;
class PlatformModule;
class RootWindow;
class SecretStore;
class ServerConnection;
class UrlOpener;
class UserDefaults;
class X11Connection;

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
    int run(const QStringList& urls);

    // The URLs among the command-line arguments (everything after the program name that parses
    // as an absolute URL), as they were written.
    static QStringList urlsFromArguments(const QStringList& arguments);

    // Observes and operates other applications for the voice layer's UI actions.
    UIActuator& uiActuator();

private:
    void buildDesktop();
    void buildContent();
    void showContentOnceReady();

    // The desktop's X connection opens on a thread of its own while the rest of the application is
    // made; the desktop services take it over.
    std::unique_ptr<X11Connection> m_x11;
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
    std::unique_ptr<ServerConnection> m_server;
    std::unique_ptr<DesktopEntryIndex> m_desktopEntries;
    // The session's desktop, decided once: everything below that acts in it goes before it.
    std::unique_ptr<DesktopAssembly> m_desktop;
    // Acts in other applications through the desktop: it goes before it.
    std::unique_ptr<ActingAssembly> m_acting;
    std::unique_ptr<MicrophoneAssembly> m_microphones;
    std::unique_ptr<AppStyleIndex> m_appStyles;
    std::unique_ptr<MeetingDesktop> m_meetings;

    std::unique_ptr<KestroContentRoot> m_content;
    std::unique_ptr<InterfaceLocale> m_interfaceLocale;
    std::unique_ptr<RootWindow> m_window;
    std::unique_ptr<KestroRootScenes> m_scenes;
    bool m_launched = false;
    bool m_sessionRestored = false;
    // The Secret Service has had its moment: the window comes up whether or not it has answered.
    bool m_sessionWaitOver = false;
};

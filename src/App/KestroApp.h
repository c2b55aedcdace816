#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class AppDelegate;
class AuthService;
class LaunchAtLoginService;
class SettingsViewModel;
class TokenStorage;
class AppURLRouter;
class CachedSecretStore;
class Clipboard;
class DesktopNotifier;
class InstanceChannel;
class LocalStore;
class NotificationCenter;
class QNetworkAccessManager;
class RootWindow;
class SecretStore;
class TranscriptionStore;
class UrlOpener;
class UsageService;
class UserDefaults;

// The application as a whole: owns the platform services, the delegate and the main window for
// the life of the process, and runs the launch sequence. Main thread only.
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

private:
    void buildServices();
    void buildAuthentication();
    void buildInterface();

    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<NotificationCenter> m_notifications;
    std::unique_ptr<AppURLRouter> m_router;
    std::unique_ptr<InstanceChannel> m_instanceChannel;
    std::unique_ptr<SecretStore> m_keychain;
    std::unique_ptr<CachedSecretStore> m_secrets;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<DesktopNotifier> m_desktopNotifier;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<LocalStore> m_localStore;
    std::unique_ptr<TranscriptionStore> m_history;
    std::unique_ptr<UsageService> m_usage;
    std::unique_ptr<LaunchAtLoginService> m_launchAtLogin;
    std::unique_ptr<SettingsViewModel> m_settings;
    std::unique_ptr<TokenStorage> m_tokenStorage;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<RootWindow> m_window;
};

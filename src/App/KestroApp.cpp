#include "App/KestroApp.h"

#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "App/RootWindow.h"
#include "Core/AppEnvironment.h"
#include "Core/NotificationCenter.h"
#include "Platform/CachedSecretStore.h"
#include "Platform/Linux/DBusDesktopNotifier.h"
#include "Platform/Linux/DBusInstanceChannel.h"
#include "Platform/Linux/DesktopUrlOpener.h"
#include "Platform/Linux/KeychainSecretStore.h"
#include "Platform/Linux/QtClipboard.h"
#include "Platform/UserDefaults.h"
#include "Features/Settings/SettingsViewModel.h"
#include "Services/Auth/AuthConfiguration.h"
#include "Services/Auth/AuthService.h"
#include "Services/Auth/TokenStorage.h"
#include "Services/Storage/LocalStore.h"
#include "Services/System/LaunchAtLoginService.h"
#include "Services/Storage/TranscriptionStore.h"
#include "Services/Usage/UsageService.h"

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>

KestroApp::KestroApp()
    : m_defaults(std::make_unique<UserDefaults>(UserDefaults::standardFilePath())),
      m_notifications(std::make_unique<NotificationCenter>()),
      m_router(std::make_unique<AppURLRouter>(*m_notifications)),
      m_instanceChannel(std::make_unique<DBusInstanceChannel>()),
      m_keychain(std::make_unique<KeychainSecretStore>()),
      m_secrets(std::make_unique<CachedSecretStore>(*m_keychain)),
      m_clipboard(std::make_unique<QtClipboard>()),
      m_urlOpener(std::make_unique<DesktopUrlOpener>()),
      m_desktopNotifier(std::make_unique<DBusDesktopNotifier>()),
      m_delegate(std::make_unique<AppDelegate>(*m_instanceChannel, *m_router, *m_defaults,
                                               AppEnvironment::oauthRedirectScheme()))
{
}

KestroApp::~KestroApp() = default;

QList<QUrl> KestroApp::urlsFromArguments(const QStringList& arguments)
{
    QList<QUrl> urls;
    for (const QString& argument : arguments.mid(1)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative()) {
            urls.append(url);
        }
    }
    return urls;
}

int KestroApp::run(const QList<QUrl>& urls)
{
    m_delegate->willFinishLaunching();
    if (!m_delegate->isDuplicate()) {
        buildServices();
        buildInterface();
    }
    if (!m_delegate->open(urls)) {
        return 0;
    }
    m_delegate->didFinishLaunching();
    m_window->show();
    return QApplication::exec();
}

// The long-lived services of a first instance. The local cache falls back to memory when its file
// cannot be opened and the history to memory when its file cannot be written, so neither stops
// the launch; the usage figures show from the cache before any request.
void KestroApp::buildServices()
{
    m_network = std::make_unique<QNetworkAccessManager>();
    m_localStore = std::make_unique<LocalStore>();
    m_history = std::make_unique<TranscriptionStore>();
    m_usage = std::make_unique<UsageService>(*m_localStore, *m_network);
    m_launchAtLogin = std::make_unique<LaunchAtLoginService>(QCoreApplication::applicationFilePath());
    m_settings = std::make_unique<SettingsViewModel>(*m_defaults, *m_launchAtLogin);
    buildAuthentication();
}

// The account: the stored session is restored from the Secret Service in the background, and
// signing out drops the usage figures so the next account never sees them.
void KestroApp::buildAuthentication()
{
    m_tokenStorage = std::make_unique<TokenStorage>(*m_secrets, *m_defaults, *m_desktopNotifier);
    m_auth = std::make_unique<AuthService>(*m_tokenStorage, *m_urlOpener, *m_notifications,
                                           AuthConfiguration::fromEnvironment());
    connect(m_auth.get(), &AuthService::isAuthenticatedChanged, this, [usage = m_usage.get()](bool signedIn) {
        if (!signedIn) {
            usage->clear();
        }
    });
    QCoro::connect(m_auth->restoreSession(), this, [] {});
}

void KestroApp::buildInterface()
{
    m_window = std::make_unique<RootWindow>();
    auto* placeholder = new QLabel(QStringLiteral("Kestro"));
    placeholder->setAlignment(Qt::AlignCenter);
    m_window->setScreen(placeholder);
    m_delegate->openWindowHandler = [window = m_window.get()] { window->bringToFront(); };
}

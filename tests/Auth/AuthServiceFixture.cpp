/*
 * Assembles one application instance around the local server and drives its sign-in. SetUp()
 * builds everything except the AuthService, which auth() creates on first use. A sign-in then runs
 * from login() through the URL that m_opener records to the test browser, and waitFor() keeps the
 * event loop going until the service's own flags show the end.
 */
#include "AuthServiceFixture.h"

#include "OidcPeer.h"
#include "Services/Auth/TokenExpiry.h"

#include <QCoreApplication>
#include <QTest>

void AuthServiceFixture::SetUp()
{
    // Comes first because configuration() takes the issuer and API addresses from the running
    // server.
    const auto started = m_server.start();
    ASSERT_TRUE(started) << started.error().toStdString();
    m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("Kestro.conf")));
    m_delegate = std::make_unique<AppDelegate>(m_channel, m_router, *m_defaults, m_scheme);
    m_delegate->willFinishLaunching();
    // Checked before the browser is put on the same bus: this delegate has to be the first
    // instance there.
    ASSERT_FALSE(m_delegate->isDuplicate());
    m_browser = std::make_unique<TestBrowser>(m_bus, *m_defaults, m_scheme);
    m_secrets = std::make_unique<CachedSecretStore>(m_keychain);
    m_storage = std::make_unique<TokenStorage>(*m_secrets, *m_defaults, m_notifier);
}

// Reads the members at the time of the call, so a test can change the timeouts up to its first
// auth().
AuthConfiguration AuthServiceFixture::configuration() const
{
    AuthConfiguration configuration;
    configuration.issuerURL = m_server.issuerUrl();
    configuration.apiBaseURL = m_server.httpBaseUrl();
    configuration.redirectScheme = m_scheme;
    configuration.loginTimeout = m_loginTimeout;
    configuration.manualAddressDelay = m_manualAddressDelay;
    return configuration;
}

AuthService& AuthServiceFixture::auth()
{
    if (!m_auth) {
        m_auth = std::make_unique<AuthService>(*m_storage, m_opener, m_notifications, configuration());
        // Awaited so that callers get a service whose session restore has already finished.
        await(m_auth->restoreSession());
    }
    return *m_auth;
}

void AuthServiceFixture::restartApplication()
{
    // Torn down from the user to the used: the service was built on the storage, and the storage
    // on the secret store. m_keychain and m_defaults stay, and the next auth() builds the new
    // service.
    m_auth.reset();
    m_storage.reset();
    m_secrets = std::make_unique<CachedSecretStore>(m_keychain);
    m_storage = std::make_unique<TokenStorage>(*m_secrets, *m_defaults, m_notifier);
}

bool AuthServiceFixture::signIn()
{
    auth().login();
    if (!auth().isAwaitingBrowser() || !m_browser->signIn(openedUrl())) {
        return false;
    }
    // Both flags are needed, as being authenticated alone doesn't mean that loading has ended.
    return waitFor([this] { return auth().isAuthenticated() && !auth().isLoading(); });
}

QUrl AuthServiceFixture::openedUrl() const
{
    const auto opened = m_opener.openedUrls();
    return opened.isEmpty() ? QUrl() : opened.last();
}

void AuthServiceFixture::setTokenExpiresIn(double seconds)
{
    // Written through the storage under the service's own key; a negative number of seconds gives
    // a time already past.
    m_storage->save(TokenExpiry::format(TokenExpiry::now() + seconds),
                    QLatin1String(AuthService::Keys::tokenExpiry));
}

std::optional<QString> AuthServiceFixture::stored(const char* key) const
{
    return m_storage->load(QLatin1String(key));
}

QString AuthServiceFixture::tokenPath() const
{
    return QLatin1String(OidcPeer::kIssuerPath) + QStringLiteral("/token");
}

QString AuthServiceFixture::logoutPath() const
{
    return QLatin1String(OidcPeer::kIssuerPath) + QStringLiteral("/logout");
}

void AuthServiceFixture::deliverForwardedUrls()
{
    // Delivers just the events already queued and returns, without waiting for new ones.
    QCoreApplication::sendPostedEvents();
}

bool AuthServiceFixture::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds ceiling)
{
    // Processes events between checks, so the condition can be met by work on this same thread.
    return QTest::qWaitFor(condition, int(ceiling.count()));
}

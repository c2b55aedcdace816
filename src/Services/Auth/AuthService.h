#pragma once

#include "Core/Base/Generation.h"
#include "Core/Base/Result.h"
#include "Core/Protocols/AccessTokenProviding.h"
#include "Core/Protocols/AuthLoginControlling.h"
#include "Core/Protocols/RefreshableAccessTokenProviding.h"
#include "Core/Protocols/UserSessionDisplaying.h"
#include "Services/Auth/AuthConfiguration.h"
#include "Services/Auth/TokenError.h"
#include "Services/Network/RestClient.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class AccountProfileClient;
class BrowserSignIn;
class IdentityServerClient;
class NotificationCenter;
class QNetworkAccessManager;
class TokenStorage;
class UrlOpener;

// The application's one account service. It signs the user in through the system browser
// (authorisation code with PKCE S256 and a random state), keeps the session in TokenStorage,
// hands out valid access tokens (refreshing them shortly before they expire, one refresh at a
// time), signs out and ends the session at the identity server, and keeps the user's display
// name in step with the server's profile.
//
// The browser step (BrowserSignIn): login() opens the identity server's "/auth" page in the default browser.
// The browser's redirect "<scheme>://oauth/callback?code=...&state=..." starts a second process
// through the scheme handler, which forwards it to this instance; the URL router posts it as
// "io.kestro.oauthCallback" and it reaches handleCallback() on the main thread. A closed browser
// cannot be seen from here: only the login timeout, cancelLogin() or a new login() end the wait.
// A browser that cannot be started, whether the desktop refuses at once or its launcher reports
// the failure a moment later, ends the attempt and the wait with "Не удалось открыть браузер.…".
// A new attempt then starts for the person to finish by hand: its address is published as
// manualSignInURL() to be copied into any browser, and its redirect, through the same scheme
// handler, signs in. It waits without a timeout until it is used, cancelled or replaced by
// another login(). A desktop's opener may also report success and show nothing (an opener of its
// own that only shows an error): whatever it said, the address of the waiting attempt is offered
// once no redirect has come back within manualAddressDelay, and the login timeout ends the wait
// with a sentence that says so while that address stays good.
//
// Published values are properties whose change signal carries the new value and is emitted on
// every assignment; observeChanges() reports any of them. Main thread only. No log line carries
// a token, a code, the verifier or a redirect URL; other values (e-mail, error texts) appear only
// when the category's debug output is on.
class AuthService : public QObject,
                    public AccessTokenProviding,
                    public RefreshableAccessTokenProviding,
                    public AuthLoginControlling,
                    public UserSessionDisplaying
{
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    Q_PROPERTY(std::optional<QString> userEmail READ userEmail NOTIFY userEmailChanged)
    Q_PROPERTY(std::optional<QString> userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(std::optional<QString> authError READ authError NOTIFY authErrorChanged)
    Q_PROPERTY(bool isAwaitingBrowser READ isAwaitingBrowser NOTIFY isAwaitingBrowserChanged)

public:
    // The stored values of a session, in the order sign-out deletes them.
    struct Keys
    {
        static constexpr auto accessToken = "accessToken";
        static constexpr auto refreshToken = "refreshToken";
        static constexpr auto idToken = "idToken";
        static constexpr auto tokenExpiry = "tokenExpiry";
        static constexpr auto userEmail = "userEmail";
        static constexpr auto userName = "userName";
        static constexpr auto userNameSource = "userNameSource";

        static QStringList all();
    };

    static constexpr auto kClientID = "kestro-macos";
    static constexpr auto kScope = "openid profile email offline_access";
    static constexpr auto kNameSourceBackend = "backend";

    // The collaborators are not owned and must outlive the service.
    AuthService(TokenStorage& storage, UrlOpener& browser, NotificationCenter& notifications,
                AuthConfiguration configuration, QObject* parent = nullptr);
    ~AuthService() override;

    // Reads the stored session (waiting for the Secret Service once) and, when a refresh token is
    // stored, signs in at once and refreshes the profile name in the background.
    QCoro::Task<> restoreSession();

    bool isAuthenticated() const { return m_isAuthenticated; }
    std::optional<QString> userEmail() const override { return m_userEmail; }
    std::optional<QString> userName() const override { return m_userName; }
    bool isLoading() const override { return m_isLoading; }
    std::optional<QString> authError() const override { return m_authError; }
    bool isAwaitingBrowser() const override { return m_isAwaitingBrowser; }
    std::optional<QUrl> manualSignInURL() const override { return m_manualSignInURL; }
    QMetaObject::Connection observeChanges(const QObject* context, std::function<void()> onChange) override;

    // The stored access token as it is, expired or not.
    std::optional<QString> accessToken() const;

    void login() override;
    void cancelLogin() override;
    // Takes the code of an accepted redirect and starts the code exchange; every other URL is
    // ignored. Returns at once.
    void handleCallback(const QUrl& url);

    QCoro::Task<std::optional<QString>> validAccessToken() override;
    QCoro::Task<> refreshTokenIfNeeded() override;
    // A closure over validAccessToken() for stores and clients; it yields nothing once the
    // service is gone.
    AccessTokenProvider tokenProvider();

    void logout() override;

    // An API request was refused with this token (401), as after the server forgot the session:
    // while it is still the stored token it is renewed at once, and when the identity server
    // refuses the renewal the session ends with a sentence on the sign-in screen. A client's
    // RestClient reports here through refusedTokenHandler().
    void accessTokenRefused(const QString& token);
    RestClient::RefusedTokenHandler refusedTokenHandler();

    QCoro::Task<Result<void, ProfileUpdateError>> updateName(QString name) override;

    // The user's name in an answer of the account server's user endpoints: the string "name" of
    // the object "data", when it is not empty.
    static std::optional<QString> profileName(const QByteArray& body);

Q_SIGNALS:
    void isAuthenticatedChanged(bool isAuthenticated);
    void userEmailChanged(const std::optional<QString>& userEmail);
    void userNameChanged(const std::optional<QString>& userName);
    void isLoadingChanged(bool isLoading);
    void authErrorChanged(const std::optional<QString>& authError);
    void isAwaitingBrowserChanged(bool isAwaitingBrowser);
    // Any published value was assigned.
    void changed();
    // The refresh in flight has ended; callers that found it running wait for this.
    void refreshFinished();

private:
    void setAuthenticated(bool value);
    void setUserEmail(const std::optional<QString>& value);
    void setUserName(const std::optional<QString>& value);
    void setLoading(bool value);
    void setAuthError(const std::optional<QString>& value);
    void setAwaitingBrowser(bool value);
    void setManualSignInURL(const std::optional<QUrl>& url);
    void listenForCallbacks(NotificationCenter& notifications);

    QCoro::Task<> exchangeCode(QString code, QString verifier);
    QCoro::Task<> refresh(QString refreshToken);
    void handleRefreshFailure(const TokenError& error);
    bool isRefusedByTheServer(const std::optional<QString>& token) const;

    Result<void, TokenError> processTokenResponse(const QByteArray& body);
    void applyIdentityClaims(const QJsonObject& claims);

    void revokeSession(const std::optional<QString>& refreshToken);

    QCoro::Task<> syncUserToBackend();
    QCoro::Task<> refreshProfileName();
    void applyProfileName(const QByteArray& body);

    TokenStorage& m_storage;
    AuthConfiguration m_configuration;
    BrowserSignIn* m_signIn;
    QNetworkAccessManager* m_network;
    std::unique_ptr<IdentityServerClient> m_identityServer;
    std::unique_ptr<AccountProfileClient> m_profile;

    bool m_isAuthenticated = false;
    std::optional<QString> m_userEmail;
    std::optional<QString> m_userName;
    bool m_isLoading = false;
    std::optional<QString> m_authError;
    bool m_isAwaitingBrowser = false;
    std::optional<QUrl> m_manualSignInURL;

    bool m_refreshInFlight = false;
    // The stored access token the API refused: due for renewal whatever its expiry says.
    std::optional<QString> m_refusedAccessToken;
    // Raised by every sign-out: a refresh answer that arrives afterwards belongs to a session
    // that no longer exists and is not stored.
    Generation m_session;
};

/*
 * Turns a browser redirect into a stored session and keeps that session usable. A code from
 * BrowserSignIn goes through exchangeCode() to the token endpoint, and processTokenResponse()
 * stores the answer and publishes the user; refresh() sends its answers down the same path.
 * TokenStorage holds the tokens, while the members mirror what observers see. Methods that suspend
 * hold a QPointer to the service and test it before touching members again, because the service
 * may be destroyed during the wait. Sign-out invalidates m_session, which is how a late refresh
 * answer is recognised and dropped.
 */
#include "Services/Auth/AuthService.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LenientJson.h"
#include "Core/NotificationCenter.h"
#include "Services/Auth/AccountProfileClient.h"
#include "Services/Auth/AuthLog.h"
#include "Services/Auth/BrowserSignIn.h"
#include "Services/Auth/IdentityServerClient.h"
#include "Services/Auth/JwtPayload.h"
#include "Services/Auth/StaffAccount.h"
#include "Services/Auth/TokenExpiry.h"
#include "Services/Auth/TokenResponse.h"
#include "Services/Auth/TokenStorage.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>

namespace {

// The context must equal the one given to QT_TRANSLATE_NOOP where the text is marked, or the
// lookup finds no translation and returns the source text.
QString loginError(const char* text)
{
    return QCoreApplication::translate("AuthService", text);
}

// The token source's coroutine takes the service by value: the closure that starts it may be
// replaced or destroyed while the refresh is under way.
QCoro::Task<std::optional<QString>> validAccessTokenOf(QPointer<AuthService> service)
{
    if (!service) {
        co_return std::nullopt;
    }
    co_return co_await service->validAccessToken();
}

} // namespace

// logout() removes exactly these keys, so a session value missing from this list would survive
// sign-out and reach the next user.
QStringList AuthService::Keys::all()
{
    return {QLatin1String(accessToken),   QLatin1String(refreshToken), QLatin1String(idToken),
            QLatin1String(tokenExpiry),   QLatin1String(userEmail),    QLatin1String(userName),
            QLatin1String(userNameSource)};
}

// Members are initialised in declaration order, so m_configuration is filled before the clients
// read it; the parameter of the same purpose is already moved from by then. refusedTokenHandler()
// may be called here because the QObject base that its QPointer needs is already constructed.
AuthService::AuthService(TokenStorage& storage, UrlOpener& browser, NotificationCenter& notifications,
                         AuthConfiguration configuration, QObject* parent)
    : QObject(parent), m_storage(storage), m_configuration(std::move(configuration)),
      m_signIn(new BrowserSignIn(browser, m_configuration, this)), m_network(new QNetworkAccessManager(this)),
      m_identityServer(std::make_unique<IdentityServerClient>(*m_network, m_configuration.issuerURL)),
      m_profile(std::make_unique<AccountProfileClient>(
          RestClient(*m_network, m_configuration.apiBaseURL, nullptr, refusedTokenHandler())))
{
    connect(m_signIn, &BrowserSignIn::awaitingChanged, this, &AuthService::setAwaitingBrowser);
    connect(m_signIn, &BrowserSignIn::manualAddressChanged, this, &AuthService::setManualSignInURL);
    connect(m_signIn, &BrowserSignIn::failed, this,
            [this](const QString& message) { setAuthError(message); });
    connect(m_signIn, &BrowserSignIn::codeReceived, this,
            [this](const QString& code, const QString& verifier) { exchangeCode(code, verifier); });
    if (!m_configuration.previewHostMode) {
        listenForCallbacks(notifications);
    }
}

// The redirect may be posted from any thread; it is handled on the main thread once the posting
// call has returned, and only while the service exists.
void AuthService::listenForCallbacks(NotificationCenter& notifications)
{
    notifications.addObserver(
        QLatin1String(NotificationCenter::oauthCallback), this,
        [this](const NotificationCenter::Notification& notification) {
            // The check is on the exact type because QVariant would also convert a plain string to
            // a URL. It runs on the posting thread and touches no member.
            if (notification.object.typeId() != QMetaType::QUrl) {
                return;
            }
            const QUrl url = notification.object.toUrl();
            QMetaObject::invokeMethod(
                this, [this, url] { handleCallback(url); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

// Defined here, where the client types held by unique_ptr are complete. Those clients are
// destroyed as members, before QObject deletes its child m_network, which they refer to.
AuthService::~AuthService() = default;

// MARK: published values

QMetaObject::Connection AuthService::observeChanges(const QObject* context, std::function<void()> onChange)
{
    // The connection ends with the context object or with the service, whichever is destroyed
    // first; the returned handle allows an earlier disconnect.
    return connect(this, &AuthService::changed, context, std::move(onChange));
}

// Two signals follow an assignment: first the property's own, then changed() for observeChanges().
// The setters for the other properties keep the same order.
void AuthService::setAuthenticated(bool value)
{
    assignAndEmit(this, m_isAuthenticated, value, &AuthService::isAuthenticatedChanged);
    Q_EMIT changed();
}

void AuthService::setUserEmail(const std::optional<QString>& value)
{
    assignAndEmit(this, m_userEmail, value, &AuthService::userEmailChanged);
    Q_EMIT changed();
}

void AuthService::setUserName(const std::optional<QString>& value)
{
    assignAndEmit(this, m_userName, value, &AuthService::userNameChanged);
    Q_EMIT changed();
}

void AuthService::setLoading(bool value)
{
    assignAndEmit(this, m_isLoading, value, &AuthService::isLoadingChanged);
    Q_EMIT changed();
}

void AuthService::setAuthError(const std::optional<QString>& value)
{
    assignAndEmit(this, m_authError, value, &AuthService::authErrorChanged);
    Q_EMIT changed();
}

void AuthService::setAwaitingBrowser(bool value)
{
    assignAndEmit(this, m_isAwaitingBrowser, value, &AuthService::isAwaitingBrowserChanged);
    Q_EMIT changed();
}

// This value has no signal of its own, so changed() serves as its notification and is not emitted
// a second time.
void AuthService::setManualSignInURL(const std::optional<QUrl>& url)
{
    assignAndEmit(this, m_manualSignInURL, url, &AuthService::changed);
}

std::optional<QString> AuthService::accessToken() const
{
    return m_storage.load(QLatin1String(Keys::accessToken));
}

// MARK: session restore

QCoro::Task<> AuthService::restoreSession()
{
    if (m_configuration.previewHostMode) {
        co_return;
    }
    QPointer self(this);
    // The storage is read only after the preload has finished. The wait suspends, so the service
    // may be gone when it ends.
    co_await m_storage.preload();
    if (!self) {
        co_return;
    }
    // The refresh token alone decides whether a session exists. An expired access token does not
    // matter here, since it can be renewed.
    if (!m_storage.load(QLatin1String(Keys::refreshToken))) {
        co_return;
    }
    setAuthenticated(true);
    setUserEmail(m_storage.load(QLatin1String(Keys::userEmail)));
    setUserName(m_storage.load(QLatin1String(Keys::userName)));
    qCInfo(lcAuth).noquote() << QStringLiteral("AuthService: восстановлена сессия для %1")
                                    .arg(
                                        privateAuthLogValue(m_userEmail.value_or(QStringLiteral("unknown"))));
    // The task is not awaited: a QCoro task starts running at once, so the restored session is
    // already published while the name is fetched.
    refreshProfileName();
}

// MARK: browser sign-in

void AuthService::login()
{
    // The old error is cleared before the start, because start() can fail before it returns and
    // report a new error that must stay.
    setAuthError(std::nullopt);
    m_signIn->start();
}

void AuthService::cancelLogin()
{
    m_signIn->cancel();
}

void AuthService::handleCallback(const QUrl& url)
{
    m_signIn->handleCallback(url);
}

// MARK: code exchange, valid token and refresh

QCoro::Task<> AuthService::exchangeCode(QString code, QString verifier)
{
    // The code and verifier are taken by value, since references to the signal's arguments would
    // dangle once the coroutine suspends.
    QPointer self(this);
    setLoading(true);
    setAuthError(std::nullopt);
    // OAuth requires the redirect_uri here to match the one in the authorisation request; both
    // come from redirectURI(). The verifier proves that the code was requested by this attempt.
    const FormBody::Fields form{
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("client_id"), QLatin1String(kClientID)},
        {QStringLiteral("redirect_uri"), m_configuration.redirectURI()},
        {QStringLiteral("code"), code},
        {QStringLiteral("code_verifier"), verifier},
    };
    const auto answer = co_await m_identityServer->postToken(form);
    if (!self) {
        co_return;
    }
    // A transport error and a rejected answer are folded into one result, so both are reported by
    // the same branch below.
    const auto outcome =
        answer ? processTokenResponse(*answer) : Result<void, TokenError>(makeError(answer.error()));
    if (outcome) {
        // Loading stays on until the user sync has ended, although processTokenResponse() has
        // already published the user as authenticated.
        co_await syncUserToBackend();
        if (!self) {
            co_return;
        }
    } else {
        const QString description = outcome.error().description();
        setAuthError(description);
        qCWarning(lcAuth).noquote()
            << QStringLiteral("AuthService: exchangeCode failed: %1").arg(privateAuthLogValue(description));
    }
    setLoading(false);
}

// The result is read from storage after the refresh step, whatever its outcome. A temporary
// failure leaves the old token in place, so that one is returned; after a sign-out there is none.
QCoro::Task<std::optional<QString>> AuthService::validAccessToken()
{
    QPointer self(this);
    co_await refreshTokenIfNeeded();
    if (!self) {
        co_return std::nullopt;
    }
    co_return accessToken();
}

AccessTokenProvider AuthService::tokenProvider()
{
    // The closure holds a weak pointer, so a store that keeps it neither extends the service's
    // life nor reaches a destroyed one.
    return [service = QPointer(this)] { return validAccessTokenOf(service); };
}

QCoro::Task<> AuthService::refreshTokenIfNeeded()
{
    if (m_refreshInFlight) {
        // With rotating refresh tokens a second refresh would present a spent token and end the
        // session for nothing: every caller shares the one in flight.
        co_await qCoro(this, &AuthService::refreshFinished);
        co_return;
    }
    const double now = TokenExpiry::now();
    const auto expiry = TokenExpiry::parse(m_storage.load(QLatin1String(Keys::tokenExpiry)));
    // Both tests must pass to skip the refresh: with an expiry of 1300 at time 1000 the token has
    // 300 seconds left, yet it is still renewed if the server refused it. Dereferencing the expiry
    // relies on isFresh() being true only when there is one.
    if (TokenExpiry::isFresh(expiry, now) && !isRefusedByTheServer(accessToken())) {
        qCDebug(lcAuth).noquote() << QStringLiteral("AuthService: токен валиден ещё %1с, refresh не нужен")
                                         .arg(qint64(*expiry - now));
        co_return;
    }
    const auto refreshToken = m_storage.load(QLatin1String(Keys::refreshToken));
    if (!refreshToken) {
        // Without a refresh token nothing can be renewed, so a published session ends. When nobody
        // is signed in, the sign-out and its signals are skipped.
        if (m_isAuthenticated) {
            logout();
        }
        co_return;
    }
    QPointer self(this);
    // Set before the first suspension, so that a caller arriving during the request takes the
    // waiting branch above.
    m_refreshInFlight = true;
    co_await refresh(*refreshToken);
    if (!self) {
        co_return;
    }
    // Cleared before the signal: a waiter resumed by it may ask again at once, and with the flag
    // still set it would wait for a signal that has already passed.
    m_refreshInFlight = false;
    Q_EMIT refreshFinished();
}

QCoro::Task<> AuthService::refresh(QString refreshToken)
{
    QPointer self(this);
    // The session mark is taken before the request. If logout() runs while the answer is on its
    // way, the mark is no longer current and the tokens are not stored.
    const auto session = m_session.current();
    const FormBody::Fields form{
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
        {QStringLiteral("client_id"), QLatin1String(kClientID)},
        {QStringLiteral("refresh_token"), refreshToken},
    };
    const auto answer = co_await m_identityServer->postToken(form);
    if (!self) {
        co_return;
    }
    if (!m_session.isCurrent(session)) {
        // Signed out meanwhile: the new tokens belong to no one, so their session is ended too.
        if (answer) {
            const auto response = TokenResponse::decode(*answer);
            // logout() ended the session with the refresh token stored at that time; a rotated
            // token in this answer is a different one and needs its own call.
            revokeSession(response ? response->refreshToken : std::nullopt);
        }
        co_return;
    }
    const auto outcome =
        answer ? processTokenResponse(*answer) : Result<void, TokenError>(makeError(answer.error()));
    if (outcome) {
        qCInfo(lcAuth) << "AuthService: токен обновлён";
        co_return;
    }
    handleRefreshFailure(outcome.error());
}

void AuthService::accessTokenRefused(const QString& token)
{
    // A refusal counts only for the token now stored. If A was refused but B is already stored,
    // nothing happens; if two parallel requests both report A, the first starts the renewal and
    // the second returns here.
    if (!m_isAuthenticated || accessToken() != token || m_refusedAccessToken == token) {
        return;
    }
    // Must be set before the refresh call, which would otherwise find the expiry still fresh and
    // do nothing. The mark needs no reset after a renewal, because a different new token no longer
    // matches it.
    m_refusedAccessToken = token;
    qCInfo(lcAuth) << "AuthService: сервер отклонил токен — обновляем";
    refreshTokenIfNeeded();
}

RestClient::RefusedTokenHandler AuthService::refusedTokenHandler()
{
    return [service = QPointer(this)](const QString& token) {
        if (service) {
            service->accessTokenRefused(token);
        }
    };
}

bool AuthService::isRefusedByTheServer(const std::optional<QString>& token) const
{
    // The first test matters: two empty optionals compare equal, so a missing token would
    // otherwise count as refused whenever no refusal is recorded.
    return token && m_refusedAccessToken == token;
}

// Sorts a failed refresh into three cases: a refused refresh token and a staff account end the
// session with a message, while other errors leave the stored tokens alone, so a later call can
// try again.
void AuthService::handleRefreshFailure(const TokenError& error)
{
    if (error.refusesRefreshToken()) {
        qCWarning(lcAuth).noquote() << QStringLiteral(
                                           "AuthService: refresh token недействителен (%1) → logout")
                                           .arg(error.statusCode());
        logout();
        // The sign-in screen that follows says why it is back.
        setAuthError(loginError(QT_TRANSLATE_NOOP("AuthService", "Сессия завершилась. Войдите снова.")));
        return;
    }
    if (error.kind() == TokenError::Kind::StaffAccount) {
        // processTokenResponse() has already ended the session of the newly issued refresh token,
        // if there was one; this ends the stored one. The message is set after it, as above.
        logout();
        setAuthError(StaffAccount::message());
        return;
    }
    qCWarning(lcAuth).noquote() << QStringLiteral(
                                       "AuthService: refresh временно недоступен (%1) — сессия сохранена")
                                       .arg(privateAuthLogValue(error.description()));
}

// MARK: token endpoint and token response

Result<void, TokenError> AuthService::processTokenResponse(const QByteArray& body)
{
    auto decoded = TokenResponse::decode(body);
    if (!decoded) {
        return makeError(TokenError::decoding(decoded.error()));
    }
    const TokenResponse& response = *decoded;
    // Checked before the first save, so a staff account's tokens never reach storage and its
    // server session is ended at once.
    if (StaffAccount::isStaffToken(response.accessToken)) {
        qCInfo(lcAuth) << "AuthService: аккаунт сотрудника — вход в приложение закрыт";
        revokeSession(response.refreshToken);
        return makeError(TokenError::staffAccount());
    }
    m_storage.save(response.accessToken, QLatin1String(Keys::accessToken));
    // A refresh answer may omit the refresh token, as OAuth allows. The stored one then stays in
    // use instead of being erased.
    if (response.refreshToken) {
        m_storage.save(*response.refreshToken, QLatin1String(Keys::refreshToken));
    }
    if (response.idToken) {
        m_storage.save(*response.idToken, QLatin1String(Keys::idToken));
    }
    // The relative lifetime becomes an absolute time, so it still holds after a restart: 300
    // seconds received at time 1000 are stored as 1300.
    m_storage.save(TokenExpiry::format(TokenExpiry::now() + double(response.expiresIn)),
                   QLatin1String(Keys::tokenExpiry));
    // An absent or undecodable ID token does not fail the sign-in; the e-mail and name just keep
    // their earlier values. Claims are applied before setAuthenticated(), so its observers already
    // see the new user.
    if (response.idToken) {
        if (const auto claims = JwtPayload::decodeJWTPayload(*response.idToken)) {
            applyIdentityClaims(*claims);
        }
    }
    setAuthenticated(true);
    qCInfo(lcAuth).noquote() << QStringLiteral("AuthService: авторизован как %1")
                                    .arg(
                                        privateAuthLogValue(m_userEmail.value_or(QStringLiteral("unknown"))));
    return {};
}

void AuthService::applyIdentityClaims(const QJsonObject& claims)
{
    if (const auto email = LenientJson::string(claims, QLatin1StringView("email"))) {
        m_storage.save(*email, QLatin1String(Keys::userEmail));
        setUserEmail(email);
    }
    const auto name = LenientJson::string(claims, QLatin1StringView("name"));
    if (!name) {
        return;
    }
    // Once the server's profile named the user, its name wins over the token's.
    if (m_storage.load(QLatin1String(Keys::userNameSource)) == QLatin1String(kNameSourceBackend)) {
        return;
    }
    m_storage.save(*name, QLatin1String(Keys::userName));
    setUserName(name);
}

// MARK: sign-out

void AuthService::logout()
{
    // Read before the loop, which deletes it; the server call at the end still needs it.
    const auto refreshToken = m_storage.load(QLatin1String(Keys::refreshToken));
    for (const QString& key : Keys::all()) {
        m_storage.remove(key);
    }
    // Makes a refresh still in flight discard its answer, which would otherwise store tokens again
    // after the keys were removed.
    m_session.invalidate();
    m_refusedAccessToken.reset();
    setAuthenticated(false);
    setUserEmail(std::nullopt);
    setUserName(std::nullopt);
    qCInfo(lcAuth) << "AuthService: выход из аккаунта";
    // Comes last and its result is not looked at, so the local sign-out is complete whether or not
    // the server can be reached.
    revokeSession(refreshToken);
}

void AuthService::revokeSession(const std::optional<QString>& refreshToken)
{
    if (refreshToken) {
        m_identityServer->endSession(QLatin1String(kClientID), *refreshToken);
    }
}

// MARK: user sync and profile name

QCoro::Task<> AuthService::syncUserToBackend()
{
    const auto token = accessToken();
    const auto idToken = m_storage.load(QLatin1String(Keys::idToken));
    const auto claims = idToken ? JwtPayload::decodeJWTPayload(*idToken) : std::nullopt;
    // The sync needs a token and some identity: either decoded claims or at least a known e-mail.
    if (!token || (!claims && !m_userEmail)) {
        co_return;
    }
    AccountProfileClient::SyncedUser user{std::nullopt, m_userEmail.value_or(QString()), m_userName,
                                          std::nullopt};
    // Claims take precedence field by field. The right-hand side is built before the assignment,
    // so user.email still holds the known address when the claim is missing.
    if (claims) {
        const auto name = LenientJson::string(*claims, QLatin1StringView("name"));
        user = {LenientJson::string(*claims, QLatin1StringView("sub")),
                LenientJson::string(*claims, QLatin1StringView("email")).value_or(user.email),
                name ? name : m_userName, LenientJson::string(*claims, QLatin1StringView("picture"))};
    }
    QPointer self(this);
    const std::optional<QByteArray> answer = co_await m_profile->syncUser(*token, user);
    // A failed sync is dropped silently: the sign-in stands and the name from the token remains.
    if (self && answer) {
        applyProfileName(*answer);
    }
}

QCoro::Task<> AuthService::refreshProfileName()
{
    QPointer self(this);
    // This may renew the token first, or sign the user out if the renewal is refused, in which
    // case no token comes back and the profile is not requested.
    const auto token = co_await validAccessToken();
    if (!self || !token) {
        co_return;
    }
    const std::optional<QByteArray> profile = co_await m_profile->readProfile(*token);
    if (self && profile) {
        applyProfileName(*profile);
    }
}

std::optional<QString> AuthService::profileName(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    // Safe before the type check below, because toObject() gives an empty object for other types.
    // A body of {"data":{"name":"abc"}} yields abc, while an empty or numeric name yields nothing.
    const QJsonValue name = data.toObject().value(QStringLiteral("name"));
    if (!data.isObject() || !name.isString() || name.toString().isEmpty()) {
        return std::nullopt;
    }
    return name.toString();
}

void AuthService::applyProfileName(const QByteArray& body)
{
    const auto name = profileName(body);
    if (!name) {
        return;
    }
    m_storage.save(*name, QLatin1String(Keys::userName));
    // This mark makes applyIdentityClaims() keep the server's name when later ID tokens carry
    // another. logout() removes it, so the next user starts with the token's name.
    m_storage.save(QLatin1String(kNameSourceBackend), QLatin1String(Keys::userNameSource));
    setUserName(name);
}

QCoro::Task<Result<void, ProfileUpdateError>> AuthService::updateName(QString name)
{
    QPointer self(this);
    const QString trimmed = name.trimmed();
    // Tested after trimming and before a token is fetched, so a name of spaces alone costs no
    // request.
    if (trimmed.isEmpty()) {
        co_return makeError(ProfileUpdateError::emptyName());
    }
    const auto token = co_await validAccessToken();
    if (!self || !token) {
        co_return makeError(ProfileUpdateError::notAuthenticated());
    }
    const auto renamed = co_await m_profile->rename(*token, trimmed);
    // Handled before the service is tested, since it needs only local values: the caller gets the
    // real error even if the service is gone.
    if (!renamed) {
        co_return makeError(renamed.error());
    }
    if (!self) {
        co_return makeError(ProfileUpdateError::transport(QString()));
    }
    // The name is taken from the server's answer, not from the typed text, so what is shown and
    // stored is what the server kept.
    applyProfileName(*renamed);
    qCInfo(lcAuth) << "AuthService: имя обновлено";
    co_return Result<void, ProfileUpdateError>{};
}

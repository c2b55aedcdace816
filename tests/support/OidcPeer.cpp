/*
 * Plays an identity server from memory. Authorisation stores a code, the token endpoint turns that
 * code into a session with access, refresh and ID tokens, and a refresh trades one refresh token
 * for a new set in the same session. Access and refresh tokens are looked up by their whole text,
 * so the stored grants decide whether one is valid, not the claims inside it. Both kinds of grant
 * name a session, so marking that one entry ended invalidates them together.
 */
#include "OidcPeer.h"

#include "PeerResponses.h"
#include "TestServer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace {

// JWT and PKCE both use the URL-safe alphabet without padding. A trailing "=" would make
// s256Challenge differ from the challenge a client sends.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
// 30 days, or 2,592,000 seconds. It goes into the refresh token's "exp" claim; isRefreshTokenValid
// goes by rotation and session instead.
constexpr int kRefreshLifetimeSeconds = 30 * 24 * 60 * 60;

QString randomToken()
{
    // Eight 32-bit words are 32 random bytes, which encode to 43 characters.
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

// An unsigned JWS compact serialisation: the signature part is empty.
QString unsignedJwt(const QJsonObject& payload)
{
    static const QByteArray header =
        QJsonDocument(QJsonObject{{QStringLiteral("alg"), QStringLiteral("none")},
                                  {QStringLiteral("typ"), QStringLiteral("JWT")}})
            .toJson(QJsonDocument::Compact)
            .toBase64(kBase64Url);
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
    return QString::fromLatin1(header + '.' + body + '.');
}

QString s256Challenge(const QString& verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(kBase64Url));
}

ScriptedResponse invalidGrant()
{
    return PeerResponses::error(400, QStringLiteral("invalid_grant"));
}

QString issuerPath(const char* endpoint)
{
    return QLatin1String(OidcPeer::kIssuerPath) + QLatin1String(endpoint);
}

} // namespace

// The handlers hold a plain pointer to this peer and the destructor removes no route, so the
// server must not dispatch to these paths once the peer is gone.
OidcPeer::OidcPeer(TestServer& server) : m_server(server)
{
    server.route("GET", issuerPath("/auth"), [this](const RecordedRequest& r) { return authorize(r); });
    server.route("POST", issuerPath("/token"), [this](const RecordedRequest& r) { return token(r); });
    server.route("POST", issuerPath("/logout"), [this](const RecordedRequest& r) { return logout(r); });
}

OidcPeer::~OidcPeer() = default;

QString OidcPeer::issuerUrl() const
{
    return m_server.httpBaseUrl() + QLatin1String(kIssuerPath);
}

void OidcPeer::failNextTokenCall(int status, const QByteArray& body)
{
    m_forcedFailures.append({status, body});
}

QStringList OidcPeer::validAccessTokens() const
{
    QStringList tokens;
    for (auto it = m_accessTokens.cbegin(); it != m_accessTokens.cend(); ++it) {
        // Expired grants stay in the hash until forgetTokens, so they are filtered out here. The
        // order of the result is the hash's, not the order of issue.
        if (isAccessTokenValid(it.key())) {
            tokens.append(it.key());
        }
    }
    return tokens;
}

// Without sessions, refresh tokens keep working and a client can fetch a new access token. The
// call counts and the list of revoked tokens survive either way.
void OidcPeer::forgetTokens(bool sessions)
{
    m_accessTokens.clear();
    if (sessions) {
        m_codes.clear();
        m_sessions.clear();
        m_refreshTokens.clear();
    }
}

bool OidcPeer::isAccessTokenValid(const QString& token) const
{
    const auto grant = m_accessTokens.constFind(token);
    // The comparison is strict, so with a lifetime of 0 a token is invalid from the moment it is
    // issued.
    return grant != m_accessTokens.cend() && QDateTime::currentMSecsSinceEpoch() < grant->expiresAtMs &&
           isSessionLive(grant->sessionId);
}

bool OidcPeer::isRefreshTokenValid(const QString& token) const
{
    const auto grant = m_refreshTokens.constFind(token);
    return grant != m_refreshTokens.cend() && !grant->rotated && isSessionLive(grant->sessionId);
}

ScriptedResponse OidcPeer::authorize(const RecordedRequest& request)
{
    const QUrlQuery& query = request.query;
    if (query.queryItemValue(QStringLiteral("response_type")) != QLatin1String("code")) {
        return PeerResponses::error(400, QStringLiteral("unsupported_response_type"));
    }
    // Client and redirect URI are stored fully decoded because exchangeCode compares them
    // character for character with the form's values.
    const QString clientId = query.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded);
    const QString redirectUri = query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    QUrl location(redirectUri);
    const QString challenge = query.queryItemValue(QStringLiteral("code_challenge"), QUrl::FullyDecoded);
    const bool pkce = !challenge.isEmpty() &&
                      query.queryItemValue(QStringLiteral("code_challenge_method")) == QLatin1String("S256");
    // PKCE is mandatory here, and "S256" must be named explicitly. A redirect URI without a scheme
    // is relative, so there would be nowhere to send the browser.
    if (clientId.isEmpty() || !location.isValid() || location.scheme().isEmpty() || !pkce) {
        return PeerResponses::error(400, QStringLiteral("invalid_request"));
    }
    m_lastCodeChallenge = challenge;
    const QString code = randomToken();
    m_codes.insert(code, AuthorizationCode{clientId, redirectUri, challenge,
                                           QDateTime::currentMSecsSinceEpoch(), false});

    // Starting from the redirect URI's own query keeps its parameters: "cb?x=1" becomes
    // "cb?x=1&code=…".
    QUrlQuery answer(location);
    answer.addQueryItem(QStringLiteral("code"), code);
    // The state is echoed only when sent. It is read without full decoding, so that addQueryItem
    // does not parse an already decoded percent sign a second time.
    if (query.hasQueryItem(QStringLiteral("state"))) {
        answer.addQueryItem(QStringLiteral("state"), query.queryItemValue(QStringLiteral("state")));
    }
    location.setQuery(answer);
    return ScriptedResponse::redirect(location.toEncoded());
}

ScriptedResponse OidcPeer::token(const RecordedRequest& request)
{
    const QMap<QString, QString> form = request.form();
    const QString grantType = form.value(QStringLiteral("grant_type"));
    ++m_tokenCalls[grantType];
    // The delay holds back only the answer. By then the code is spent or the refresh token
    // rotated, and the new tokens already count as valid.
    return grant(grantType, form).withDelay(m_tokenDelayMs);
}

ScriptedResponse OidcPeer::grant(const QString& grantType, const QMap<QString, QString>& form)
{
    // A forced failure comes before any grant is looked at, so it spends no code and rotates no
    // refresh token: the same request can succeed when repeated.
    if (!m_forcedFailures.isEmpty()) {
        const auto [status, body] = m_forcedFailures.takeFirst();
        return ScriptedResponse::raw(status, body);
    }
    if (grantType == QLatin1String("authorization_code")) {
        return exchangeCode(form);
    }
    if (grantType == QLatin1String("refresh_token")) {
        return refresh(form);
    }
    return PeerResponses::error(400, QStringLiteral("unsupported_grant_type"));
}

ScriptedResponse OidcPeer::exchangeCode(const QMap<QString, QString>& form)
{
    // The iterator points into the hash, so setting "used" through it is remembered. The entry
    // stays, and a second exchange is refused by that flag.
    const auto code = m_codes.find(form.value(QStringLiteral("code")));
    if (code == m_codes.end() || code->used) {
        return invalidGrant();
    }
    // A code is spent by its first exchange attempt, whether or not that attempt succeeds.
    code->used = true;
    // With the default of 60 the code expires once 60,000 ms have passed. Using >= makes a
    // lifetime of 0 expire even within the same millisecond.
    const bool expired =
        QDateTime::currentMSecsSinceEpoch() - code->issuedAtMs >= qint64(m_codeLifetimeSeconds) * 1000;
    const bool sameClient = form.value(QStringLiteral("client_id")) == code->clientId;
    const bool sameRedirect = form.value(QStringLiteral("redirect_uri")) == code->redirectUri;
    const bool verified = s256Challenge(form.value(QStringLiteral("code_verifier"))) == code->challenge;
    if (expired || !sameClient || !sameRedirect || !verified) {
        return invalidGrant();
    }
    const QString sessionId = randomToken();
    // The session must be stored before issueTokens, which reads the client's identifier back from
    // it.
    m_sessions.insert(sessionId, Session{code->clientId, false});
    return issueTokens(sessionId);
}

ScriptedResponse OidcPeer::refresh(const QMap<QString, QString>& form)
{
    const QString refreshToken = form.value(QStringLiteral("refresh_token"));
    if (!isRefreshTokenValid(refreshToken)) {
        return invalidGrant();
    }
    // The check above found this key, so operator[] returns the stored grant and inserts nothing.
    RefreshGrant& grant = m_refreshTokens[refreshToken];
    if (form.value(QStringLiteral("client_id")) != m_sessions.value(grant.sessionId).clientId) {
        return invalidGrant();
    }
    // Set only after the client check, so a request from the wrong client leaves the token usable.
    // The rotated entry is kept because logout still accepts it.
    grant.rotated = true;
    return issueTokens(grant.sessionId);
}

ScriptedResponse OidcPeer::logout(const RecordedRequest& request)
{
    const QString refreshToken = request.form().value(QStringLiteral("refresh_token"));
    const auto grant = m_refreshTokens.constFind(refreshToken);
    // Rotation is not checked: an old refresh token can still end its session. A second logout of
    // the same session is refused.
    if (grant == m_refreshTokens.cend() || !isSessionLive(grant->sessionId)) {
        return invalidGrant();
    }
    m_sessions[grant->sessionId].ended = true;
    m_revokedRefreshTokens.append(refreshToken);
    return ScriptedResponse::raw(204, {}, {});
}

ScriptedResponse OidcPeer::issueTokens(const QString& sessionId)
{
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    // Claims count whole seconds, grants milliseconds. Issued at 1,000,900 ms with a lifetime of
    // 300, the claim says 1300 s while the grant lasts until 1,300,900 ms.
    const qint64 now = nowMs / 1000;
    const QString clientId = m_sessions.value(sessionId).clientId;
    const QJsonObject common{{QStringLiteral("iat"), now},
                             {QStringLiteral("iss"), issuerUrl()},
                             {QStringLiteral("sub"), m_user.subject},
                             {QStringLiteral("sid"), sessionId},
                             {QStringLiteral("azp"), clientId}};

    QJsonObject access = common;
    access.insert(QStringLiteral("exp"), now + m_expiresIn);
    access.insert(QStringLiteral("jti"), randomToken());
    access.insert(QStringLiteral("typ"), QStringLiteral("Bearer"));
    access.insert(QStringLiteral("email"), m_user.email);
    access.insert(QStringLiteral("name"), m_user.name);
    access.insert(QStringLiteral("realm_access"),
                  QJsonObject{{QStringLiteral("roles"), QJsonArray::fromStringList(m_user.roles)}});

    QJsonObject id = common;
    id.insert(QStringLiteral("exp"), now + m_expiresIn);
    id.insert(QStringLiteral("aud"), clientId);
    id.insert(QStringLiteral("typ"), QStringLiteral("ID"));
    id.insert(QStringLiteral("email"), m_user.email);
    id.insert(QStringLiteral("name"), m_user.name);
    if (!m_user.picture.isEmpty()) {
        id.insert(QStringLiteral("picture"), m_user.picture);
    }

    QJsonObject refresh = common;
    refresh.insert(QStringLiteral("exp"), now + kRefreshLifetimeSeconds);
    // Without a random identifier, two refreshes in one second would produce the same token text,
    // and the new grant would overwrite the one just marked rotated.
    refresh.insert(QStringLiteral("jti"), randomToken());
    refresh.insert(QStringLiteral("typ"), QStringLiteral("Refresh"));

    const QString accessToken = unsignedJwt(access);
    const QString refreshToken = unsignedJwt(refresh);
    m_accessTokens.insert(accessToken, AccessGrant{sessionId, nowMs + qint64(m_expiresIn) * 1000});
    // Coming from refresh, sessionId refers into this very hash. It is copied into the new grant
    // before the insert can move entries, so it must not be read after this line.
    m_refreshTokens.insert(refreshToken, RefreshGrant{sessionId, false});
    return ScriptedResponse::json(
        200, QJsonObject{{QStringLiteral("access_token"), accessToken},
                         {QStringLiteral("expires_in"), m_expiresIn},
                         {QStringLiteral("refresh_token"), refreshToken},
                         {QStringLiteral("id_token"), unsignedJwt(id)},
                         {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                         {QStringLiteral("scope"), QStringLiteral("openid profile email offline_access")}});
}

// An unknown session counts as ended.
bool OidcPeer::isSessionLive(const QString& sessionId) const
{
    const auto session = m_sessions.constFind(sessionId);
    return session != m_sessions.cend() && !session->ended;
}

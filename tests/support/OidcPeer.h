#pragma once

#include "OidcUser.h"
#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class TestServer;

// An OpenID Connect identity peer on the test server's HTTP port, under the issuer path
// kIssuerPath: authorisation with PKCE (S256) that redirects at once for the configured user,
// the token endpoint (code exchange, rotating refresh), and logout, which ends the session of
// the refresh token it is given. Tokens are unsigned JWTs ("alg": "none"). Access tokens stay
// valid, as bearer tokens and WebSocket credentials, until they expire or their session ends.
class OidcPeer
{
public:
    static constexpr auto kIssuerPath = "/realms/kestro/protocol/openid-connect";

    explicit OidcPeer(TestServer& server);
    ~OidcPeer();

    QString issuerUrl() const;

    void setUser(const OidcUser& user) { m_user = user; }
    const OidcUser& user() const { return m_user; }
    void setExpiresIn(int seconds) { m_expiresIn = seconds; }
    // How long an authorisation code can be exchanged; 0 makes every code expired.
    void setCodeLifetime(int seconds) { m_codeLifetimeSeconds = seconds; }
    // The next token call answers this instead of tokens; several calls queue up.
    void failNextTokenCall(int status, const QByteArray& body);
    void setTokenDelay(int milliseconds) { m_tokenDelayMs = milliseconds; }
    // Forgets every issued access token, and with sessions also every session and refresh token,
    // as a restarted server does.
    void forgetTokens(bool sessions);

    // Token calls received, failed ones included, by their "grant_type".
    int tokenCalls(const QString& grantType) const { return m_tokenCalls.value(grantType); }
    // The code challenge of the latest authorisation request.
    QString lastCodeChallenge() const { return m_lastCodeChallenge; }
    // Refresh tokens whose session logout ended, in logout order.
    QStringList revokedRefreshTokens() const { return m_revokedRefreshTokens; }
    QStringList validAccessTokens() const;
    bool isAccessTokenValid(const QString& token) const;
    bool isRefreshTokenValid(const QString& token) const;

private:
    struct AuthorizationCode
    {
        QString clientId;
        QString redirectUri;
        QString challenge;
        qint64 issuedAtMs = 0;
        bool used = false;
    };
    struct Session
    {
        QString clientId;
        bool ended = false;
    };
    struct RefreshGrant
    {
        QString sessionId;
        bool rotated = false;
    };
    struct AccessGrant
    {
        QString sessionId;
        qint64 expiresAtMs = 0;
    };

    ScriptedResponse authorize(const RecordedRequest& request);
    ScriptedResponse token(const RecordedRequest& request);
    ScriptedResponse grant(const QString& grantType, const QMap<QString, QString>& form);
    ScriptedResponse exchangeCode(const QMap<QString, QString>& form);
    ScriptedResponse refresh(const QMap<QString, QString>& form);
    ScriptedResponse logout(const RecordedRequest& request);
    ScriptedResponse issueTokens(const QString& sessionId);
    bool isSessionLive(const QString& sessionId) const;

    TestServer& m_server;
    OidcUser m_user;
    int m_expiresIn = 300;
    int m_codeLifetimeSeconds = 60;
    int m_tokenDelayMs = 0;
    QList<QPair<int, QByteArray>> m_forcedFailures;
    QHash<QString, int> m_tokenCalls;
    QString m_lastCodeChallenge;
    QHash<QString, AuthorizationCode> m_codes;
    QHash<QString, Session> m_sessions;
    QHash<QString, RefreshGrant> m_refreshTokens;
    QHash<QString, AccessGrant> m_accessTokens;
    QStringList m_revokedRefreshTokens;
};

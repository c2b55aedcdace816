#pragma once

#include "TestHttpClient.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The client half of the OpenID Connect flows, as the application performs them, for driving
// the identity peer in tests.
class OidcTestClient
{
public:
    static constexpr auto kClientId = "kestro-macos";
    static constexpr auto kRedirectUri = "kestro://oauth/callback";

    struct Authorization
    {
        int status = 0;
        QUrl location;
        QString code;
        QString state;
    };
    struct Tokens
    {
        QString accessToken;
        QString refreshToken;
        QString idToken;
    };

    OidcTestClient(TestHttpClient& http, const QString& issuerUrl) : m_http(http), m_issuerUrl(issuerUrl) {}

    static QString newVerifier();
    static QString challengeOf(const QString& verifier);
    // The claims of an unsigned or signed JWT, without checking the signature.
    static QJsonObject jwtPayload(const QString& token);

    Authorization authorize(const QString& challenge, const QString& state = {});
    TestHttpClient::Reply exchange(const QString& code, const QString& verifier,
                                   const QString& redirectUri = QLatin1String(kRedirectUri),
                                   const QString& clientId = QLatin1String(kClientId));
    TestHttpClient::Reply refresh(const QString& refreshToken);
    TestHttpClient::Reply logout(const QString& refreshToken);
    // The whole browser sign-in: authorisation, then the code exchange.
    std::optional<Tokens> signIn();

private:
    TestHttpClient& m_http;
    QString m_issuerUrl;
};

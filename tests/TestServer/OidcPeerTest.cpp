#include "OidcPeer.h"
#include "OidcTestClient.h"
#include "TestServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kCeilingMs = 10000;

class OidcPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        OidcUser user;
        user.subject = QStringLiteral("sub-42");
        user.email = QStringLiteral("anna@example.org");
        user.name = QStringLiteral("Анна Петрова");
        user.picture = QStringLiteral("https://example.org/anna.png");
        user.roles = {QStringLiteral("support")};
        server.oidc().setUser(user);
        server.oidc().setExpiresIn(600);
    }

    QString issuerPath(const char* endpoint) const { return QLatin1String(OidcPeer::kIssuerPath) + endpoint; }

    // Built on demand: the issuer address is known only once the server listens.
    OidcTestClient client() { return OidcTestClient(http, server.issuerUrl()); }

    OidcTestClient::Tokens signIn()
    {
        const std::optional<OidcTestClient::Tokens> tokens = client().signIn();
        EXPECT_TRUE(tokens) << "sign-in failed";
        return tokens.value_or(OidcTestClient::Tokens{});
    }

    int profileStatus(const QString& accessToken)
    {
        return http
            .get(QUrl(server.httpBaseUrl() + "/api/users/me"),
                 {{"Authorization", "Bearer " + accessToken.toUtf8()}})
            .status;
    }

    TestServer server;
    TestHttpClient http;
};

TEST_F(OidcPeerTest, AuthorizationRedirectsAtOnceWithAFreshCodeAndTheState)
{
    const QString challenge = OidcTestClient::challengeOf(OidcTestClient::newVerifier());

    const OidcTestClient::Authorization first = client().authorize(challenge, QStringLiteral("state-1"));
    const OidcTestClient::Authorization second = client().authorize(challenge);

    EXPECT_EQ(first.status, 302);
    EXPECT_EQ(first.location.scheme(), QStringLiteral("kestro"));
    EXPECT_EQ(first.location.host(), QStringLiteral("oauth"));
    EXPECT_EQ(first.location.path(), QStringLiteral("/callback"));
    EXPECT_FALSE(first.code.isEmpty());
    EXPECT_EQ(first.state, QStringLiteral("state-1"));
    EXPECT_EQ(server.oidc().lastCodeChallenge(), challenge);
    EXPECT_NE(second.code, first.code);
    EXPECT_FALSE(QUrlQuery(second.location).hasQueryItem(QStringLiteral("state")));
}

TEST_F(OidcPeerTest, AuthorizationWithoutS256ProofOrCodeResponseIsRefused)
{
    const QString challenge = OidcTestClient::challengeOf(OidcTestClient::newVerifier());
    const QString valid = "client_id=kestro-macos&redirect_uri=kestro%3A%2F%2Foauth%2Fcallback&scope=openid";
    struct Case
    {
        const char* name;
        QString query;
        QString error;
    };
    const QList<Case> cases{
        {"no challenge", valid + "&response_type=code&code_challenge_method=S256", "invalid_request"},
        {"plain method",
         valid + "&response_type=code&code_challenge=" + challenge + "&code_challenge_method=plain",
         "invalid_request"},
        {"no redirect",
         "client_id=kestro-macos&response_type=code&code_challenge=" + challenge +
             "&code_challenge_method=S256",
         "invalid_request"},
        {"token response",
         valid + "&response_type=token&code_challenge=" + challenge + "&code_challenge_method=S256",
         "unsupported_response_type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = http.get(QUrl(server.issuerUrl() + "/auth?" + c.query));
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json().value("error").toString(), c.error);
        EXPECT_TRUE(reply.header("location").isEmpty());
    }
}

TEST_F(OidcPeerTest, CodeExchangeIssuesUnsignedTokensWithTheConfiguredClaims)
{
    const QString verifier = OidcTestClient::newVerifier();
    const auto authorization = client().authorize(OidcTestClient::challengeOf(verifier));

    const auto reply = client().exchange(authorization.code, verifier);

    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject body = reply.json();
    EXPECT_EQ(body.value("token_type").toString(), QStringLiteral("Bearer"));
    EXPECT_EQ(body.value("expires_in").toInt(), 600);
    EXPECT_FALSE(body.value("refresh_token").toString().isEmpty());
    const QString accessToken = body.value("access_token").toString();
    const QJsonObject header =
        QJsonDocument::fromJson(
            QByteArray::fromBase64(accessToken.section('.', 0, 0).toLatin1(), QByteArray::Base64UrlEncoding))
            .object();
    EXPECT_EQ(header.value("alg").toString(), QStringLiteral("none"));
    EXPECT_EQ(header.value("typ").toString(), QStringLiteral("JWT"));

    const QJsonObject access = OidcTestClient::jwtPayload(accessToken);
    EXPECT_EQ(access.value("sub").toString(), QStringLiteral("sub-42"));
    EXPECT_EQ(access.value("email").toString(), QStringLiteral("anna@example.org"));
    EXPECT_EQ(access.value("name").toString(), QStringLiteral("Анна Петрова"));
    EXPECT_EQ(access.value("realm_access").toObject().value("roles").toArray(), QJsonArray{"support"});
    EXPECT_EQ(access.value("exp").toInteger() - access.value("iat").toInteger(), 600);

    const QJsonObject id = OidcTestClient::jwtPayload(body.value("id_token").toString());
    EXPECT_EQ(id.value("sub").toString(), QStringLiteral("sub-42"));
    EXPECT_EQ(id.value("email").toString(), QStringLiteral("anna@example.org"));
    EXPECT_EQ(id.value("name").toString(), QStringLiteral("Анна Петрова"));
    EXPECT_EQ(id.value("picture").toString(), QStringLiteral("https://example.org/anna.png"));

    EXPECT_EQ(server.oidc().tokenCalls(QStringLiteral("authorization_code")), 1);
    EXPECT_EQ(server.oidc().validAccessTokens(), QStringList{accessToken});
    EXPECT_EQ(profileStatus(accessToken), 200);
}

TEST_F(OidcPeerTest, CodeExchangeFailsWithInvalidGrantUnlessEveryCheckPasses)
{
    struct Case
    {
        const char* name;
        std::function<void(OidcPeer&)> arrange;
        std::function<TestHttpClient::Reply(OidcTestClient&, const QString& code, const QString& verifier)>
            exchange;
    };
    const QList<Case> cases{
        {"wrong verifier", [](OidcPeer&) {},
         [](OidcTestClient& c, const QString& code, const QString&) {
             return c.exchange(code, OidcTestClient::newVerifier());
         }},
        {"other redirect URI", [](OidcPeer&) {},
         [](OidcTestClient& c, const QString& code, const QString& verifier) {
             return c.exchange(code, verifier, QStringLiteral("kestro://other/callback"));
         }},
        {"other client", [](OidcPeer&) {},
         [](OidcTestClient& c, const QString& code, const QString& verifier) {
             return c.exchange(code, verifier, QLatin1String(OidcTestClient::kRedirectUri),
                               QStringLiteral("intruder"));
         }},
        {"unknown code", [](OidcPeer&) {},
         [](OidcTestClient& c, const QString&, const QString& verifier) {
             return c.exchange(QStringLiteral("made-up"), verifier);
         }},
        {"expired code", [](OidcPeer& peer) { peer.setCodeLifetime(0); },
         [](OidcTestClient& c, const QString& code, const QString& verifier) {
             return c.exchange(code, verifier);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer local;
        ASSERT_TRUE(local.start());
        TestHttpClient localHttp;
        OidcTestClient client(localHttp, local.issuerUrl());
        c.arrange(local.oidc());
        const QString verifier = OidcTestClient::newVerifier();
        const auto authorization = client.authorize(OidcTestClient::challengeOf(verifier));
        ASSERT_FALSE(authorization.code.isEmpty());

        const auto reply = c.exchange(client, authorization.code, verifier);

        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json().value("error").toString(), QStringLiteral("invalid_grant"));
        EXPECT_TRUE(local.oidc().validAccessTokens().isEmpty());
    }
}

TEST_F(OidcPeerTest, CodeCanBeExchangedOnlyOnce)
{
    const QString verifier = OidcTestClient::newVerifier();
    const auto authorization = client().authorize(OidcTestClient::challengeOf(verifier));

    const auto first = client().exchange(authorization.code, verifier);
    const auto second = client().exchange(authorization.code, verifier);

    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(second.status, 400);
    EXPECT_EQ(second.json().value("error").toString(), QStringLiteral("invalid_grant"));
    EXPECT_EQ(server.oidc().tokenCalls(QStringLiteral("authorization_code")), 2);
}

TEST_F(OidcPeerTest, RefreshRotatesTheRefreshToken)
{
    const OidcTestClient::Tokens tokens = signIn();

    const auto rotated = client().refresh(tokens.refreshToken);
    const auto replayed = client().refresh(tokens.refreshToken);
    const auto next = client().refresh(rotated.json().value("refresh_token").toString());

    ASSERT_EQ(rotated.status, 200);
    const QString newRefresh = rotated.json().value("refresh_token").toString();
    EXPECT_NE(newRefresh, tokens.refreshToken);
    EXPECT_NE(rotated.json().value("access_token").toString(), tokens.accessToken);
    EXPECT_FALSE(rotated.json().value("id_token").toString().isEmpty());
    EXPECT_EQ(replayed.status, 400);
    EXPECT_EQ(replayed.json().value("error").toString(), QStringLiteral("invalid_grant"));
    EXPECT_EQ(next.status, 200);
    EXPECT_FALSE(server.oidc().isRefreshTokenValid(tokens.refreshToken));
    EXPECT_EQ(server.oidc().tokenCalls(QStringLiteral("refresh_token")), 3);
    EXPECT_EQ(server.oidc().tokenCalls(QStringLiteral("authorization_code")), 1);
}

TEST_F(OidcPeerTest, LogoutRevokesTheRefreshTokenAndEndsTheSession)
{
    const OidcTestClient::Tokens tokens = signIn();
    ASSERT_EQ(profileStatus(tokens.accessToken), 200);

    const auto logout = client().logout(tokens.refreshToken);

    EXPECT_EQ(logout.status, 204);
    EXPECT_EQ(server.oidc().revokedRefreshTokens(), QStringList{tokens.refreshToken});
    const auto recorded = server.lastRequest(issuerPath("/logout"));
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->form().value("client_id"), QStringLiteral("kestro-macos"));
    EXPECT_EQ(recorded->form().value("refresh_token"), tokens.refreshToken);
    EXPECT_EQ(client().refresh(tokens.refreshToken).json().value("error").toString(),
              QStringLiteral("invalid_grant"));
    EXPECT_TRUE(server.oidc().validAccessTokens().isEmpty());
    EXPECT_FALSE(server.isTokenAccepted(tokens.accessToken));
    EXPECT_EQ(profileStatus(tokens.accessToken), 401);
    EXPECT_EQ(client().logout(tokens.refreshToken).status, 400);
}

TEST_F(OidcPeerTest, ForcedFailuresAnswerTheNextTokenCallsInOrder)
{
    const OidcTestClient::Tokens tokens = signIn();
    server.oidc().failNextTokenCall(503, "maintenance");
    server.oidc().failNextTokenCall(401, R"({"error":"invalid_client"})");

    const auto first = client().refresh(tokens.refreshToken);
    const auto second = client().refresh(tokens.refreshToken);
    const auto third = client().refresh(tokens.refreshToken);

    EXPECT_EQ(first.status, 503);
    EXPECT_EQ(first.body, QByteArray("maintenance"));
    EXPECT_EQ(second.status, 401);
    EXPECT_EQ(second.json().value("error").toString(), QStringLiteral("invalid_client"));
    EXPECT_EQ(third.status, 200);
    EXPECT_EQ(server.oidc().tokenCalls(QStringLiteral("refresh_token")), 3);
}

TEST_F(OidcPeerTest, TokenDelayBeyondTheClientTimeoutTimesTheCallOut)
{
    const OidcTestClient::Tokens tokens = signIn();
    server.oidc().setTokenDelay(60000);

    const auto reply = http.send("POST", QUrl(server.issuerUrl() + "/token"),
                                 "grant_type=refresh_token&client_id=kestro-macos&refresh_token=" +
                                     tokens.refreshToken.toUtf8(),
                                 {{"Content-Type", "application/x-www-form-urlencoded"}}, 100);

    EXPECT_TRUE(reply.finished);
    EXPECT_NE(reply.error, QNetworkReply::NoError);
    EXPECT_EQ(reply.status, 0);
}

TEST_F(OidcPeerTest, ExpiredAccessTokenIsNotAccepted)
{
    server.oidc().setExpiresIn(0);

    const OidcTestClient::Tokens tokens = signIn();

    ASSERT_FALSE(tokens.accessToken.isEmpty());
    EXPECT_FALSE(server.isTokenAccepted(tokens.accessToken));
    EXPECT_TRUE(server.oidc().validAccessTokens().isEmpty());
    EXPECT_EQ(profileStatus(tokens.accessToken), 401);
}

TEST_F(OidcPeerTest, IssuedAccessTokenOpensAnAuthenticatedWebSocket)
{
    server.onWebSocket(QStringLiteral("/ws/transcribe"), {});
    const OidcTestClient::Tokens tokens = signIn();
    QWebSocket client;
    QSignalSpy connected(&client, &QWebSocket::connected);
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({"kestro.auth." + tokens.accessToken});

    client.open(QUrl(server.wsBaseUrl() + "/ws/transcribe"), options);

    ASSERT_TRUE(connected.wait(kCeilingMs));
    EXPECT_EQ(client.subprotocol(), "kestro.auth." + tokens.accessToken);
}

} // namespace

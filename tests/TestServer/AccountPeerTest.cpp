#include "AccountPeer.h"
#include "TestHttpClient.h"
#include "TestServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QByteArray kBearer = "Bearer account-token";

class AccountPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.acceptToken(QStringLiteral("account-token"));
    }

    TestHttpClient::Reply call(const QByteArray& method, const QString& path, const QJsonObject& body = {},
                               const QByteArray& authorization = kBearer)
    {
        TestHttpClient::Headers headers{{"Content-Type", "application/json"}};
        if (!authorization.isEmpty()) {
            headers.append({"Authorization", authorization});
        }
        const QByteArray payload =
            method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        return http.send(method, QUrl(server.httpBaseUrl() + path), payload, headers);
    }

    static QString nameIn(const TestHttpClient::Reply& reply)
    {
        return reply.json().value("data").toObject().value("name").toString();
    }

    static QJsonObject syncBody(const QString& name)
    {
        return {{"email", "anna@example.org"},
                {"provider", "keycloak"},
                {"keycloak_id", "sub-42"},
                {"name", name}};
    }

    TestServer server;
    TestHttpClient http;
};

TEST_F(AccountPeerTest, EndpointsAnswer401WithoutAnAcceptedBearerToken)
{
    struct Case
    {
        QByteArray method;
        QString path;
        QByteArray authorization;
    };
    const QList<Case> cases{
        {"POST", "/api/users/sync", {}},
        {"GET", "/api/users/me", {}},
        {"PATCH", "/api/users/me", {}},
        {"POST", "/api/users/sync", "Bearer forged"},
        {"GET", "/api/users/me", "Bearer forged"},
        {"PATCH", "/api/users/me", "Bearer forged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.method + ' ' + c.path.toUtf8() + ' ' + c.authorization).toStdString());
        EXPECT_EQ(call(c.method, c.path, syncBody("Someone"), c.authorization).status, 401);
    }
    EXPECT_TRUE(server.account().name().isEmpty());
}

TEST_F(AccountPeerTest, FirstSyncAdoptsTheReportedNameAndLaterSyncsKeepTheStoredOne)
{
    const auto first = call("POST", "/api/users/sync", syncBody(QStringLiteral("Анна")));
    const auto second = call("POST", "/api/users/sync", syncBody(QStringLiteral("Другое имя")));
    const auto profile = call("GET", "/api/users/me");

    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(nameIn(first), QStringLiteral("Анна"));
    EXPECT_EQ(nameIn(second), QStringLiteral("Анна"));
    EXPECT_EQ(profile.status, 200);
    EXPECT_EQ(nameIn(profile), QStringLiteral("Анна"));
    EXPECT_EQ(server.lastRequest("/api/users/sync")->jsonObject()->value("provider").toString(),
              QStringLiteral("keycloak"));
}

TEST_F(AccountPeerTest, ServerProfileNameWinsOverTheReportedName)
{
    server.account().setName(QStringLiteral("Имя на сервере"));

    EXPECT_EQ(nameIn(call("POST", "/api/users/sync", syncBody(QStringLiteral("Имя из токена")))),
              QStringLiteral("Имя на сервере"));
}

TEST_F(AccountPeerTest, PatchStoresTheTrimmedName)
{
    const auto reply = call("PATCH", "/api/users/me", {{"name", "  Новое имя \n"}});

    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(nameIn(reply), QStringLiteral("Новое имя"));
    EXPECT_EQ(nameIn(call("GET", "/api/users/me")), QStringLiteral("Новое имя"));
    EXPECT_EQ(server.account().name(), QStringLiteral("Новое имя"));
}

TEST_F(AccountPeerTest, PatchRefusesABlankOrMissingName)
{
    server.account().setName(QStringLiteral("Прежнее"));
    struct Case
    {
        const char* name;
        QByteArray body;
        int status;
    };
    const QList<Case> cases{
        {"blank", R"({"name":"  \n "})", 422},
        {"missing", R"({})", 422},
        {"not a string", R"({"name":5})", 422},
        {"not JSON", "name=x", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = http.send("PATCH", QUrl(server.httpBaseUrl() + "/api/users/me"), c.body,
                                     {{"Authorization", kBearer}, {"Content-Type", "application/json"}});
        EXPECT_EQ(reply.status, c.status);
    }
    EXPECT_EQ(server.account().name(), QStringLiteral("Прежнее"));
}

} // namespace

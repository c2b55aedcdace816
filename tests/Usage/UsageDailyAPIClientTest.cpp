/*
 * Drives the client for daily usage points against a local HTTP server and checks how replies turn
 * into a list or into an HTTP, decoding or network error. The fixture starts the server and
 * registers one token; its two fetch overloads either call a given base address or first script
 * the reply for the daily path. A test then reads the returned value and, where the request itself
 * matters, what the server recorded.
 */
#include "Services/Usage/UsageDailyAPIClient.h"

#include "TestServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpServer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

const QString kDailyPath = QStringLiteral("/api/usage/me/daily");
const QString kToken = QStringLiteral("daily-token");

QJsonObject point(const char* day, int words)
{
    return QJsonObject{{"day", day},
                       {"words_used", words},
                       {"sessions_count", 1},
                       {"duration_seconds", 60},
                       {"activity_level", 2}};
}

class UsageDailyAPIClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start());
        m_server.acceptToken(kToken);
    }

    Result<QList<UsageDailyPoint>, UsageDailyAPIError> fetch(const QString& base, const QString& month)
    {
        // Waiting runs the event loop until the call finishes. The client is a local, so returning
        // earlier would destroy it under a running coroutine.
        UsageDailyAPIClient client(RestClient(m_network, base));
        return QCoro::waitFor(client.daily(month, kToken));
    }

    Result<QList<UsageDailyPoint>, UsageDailyAPIError> fetch(const ScriptedResponse& response)
    {
        // The reply is captured by value because the handler runs later, when the request arrives.
        // Calling this again sets the path's reply anew.
        m_server.route("GET", kDailyPath, [response](const RecordedRequest&) { return response; });
        return fetch(m_server.httpBaseUrl(), QStringLiteral("2025-03"));
    }

    TestServer m_server;
    QNetworkAccessManager m_network;
};

TEST_F(UsageDailyAPIClientTest, ReturnsTheMonthInTheServersOrder)
{
    m_server.route(
        "GET", kDailyPath,
        [](const RecordedRequest&) {
            // The 5th comes before the 1st, so a client that sorted by date would fail the checks
            // on entries 0 and 1.
            return ScriptedResponse::json(
                200, QJsonObject{{"data", QJsonArray{point("2025-03-05", 7), point("2025-03-01", 3)}}});
        },
        TestServer::Access::BearerRequired);

    const auto result = fetch(m_server.httpBaseUrl(), QStringLiteral("2025-03"));

    ASSERT_TRUE(result.has_value()) << result.error().text.toStdString();
    ASSERT_EQ(result->size(), 2);
    EXPECT_EQ(result->at(0).day, QLatin1String("2025-03-05"));
    EXPECT_EQ(result->at(1).words_used, 3);
    const auto request = m_server.lastRequest(kDailyPath);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->header("authorization"), "Bearer " + kToken.toUtf8());
    EXPECT_EQ(request->query.queryItemValue(QStringLiteral("month")), QLatin1String("2025-03"));
    EXPECT_TRUE(request->body.isEmpty());
}

TEST_F(UsageDailyAPIClientTest, AnEmptyMonthIsAResult)
{
    const auto result = fetch(ScriptedResponse::json(200, QJsonObject{{"data", QJsonArray{}}}));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isEmpty());
}

TEST_F(UsageDailyAPIClientTest, StatusOutside2xxIsAnHttpErrorWithTheBodyText)
{
    const QByteArray body = R"({"error":"boom"})";
    const auto failed = fetch(ScriptedResponse::raw(500, body));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, UsageDailyAPIError::Kind::httpError);
    EXPECT_EQ(failed.error().status, 500);
    EXPECT_EQ(failed.error().text, QString::fromUtf8(body));

    // The bytes 0xff and 0xfe cannot occur in UTF-8, so the error text stays empty while the
    // status still arrives.
    const auto notUtf8 = fetch(ScriptedResponse::raw(401, QByteArray("\xff\xfe bad", 6), "text/plain"));
    ASSERT_FALSE(notUtf8.has_value());
    EXPECT_EQ(notUtf8.error().status, 401);
    EXPECT_TRUE(notUtf8.error().text.isEmpty());
}

TEST_F(UsageDailyAPIClientTest, UndecodableAnswersAreDecodingErrors)
{
    QJsonObject incomplete = point("2025-03-02", 1);
    incomplete.remove(QLatin1String("activity_level"));
    // Four ways to miss the expected shape: broken JSON, a wrong key, a point without
    // activity_level beside a complete one, and a 204 with no body. The third shows that one bad
    // point rejects the whole list.
    const ScriptedResponse answers[] = {
        ScriptedResponse::malformedJson(),
        ScriptedResponse::json(200, QJsonObject{{"days", QJsonArray{}}}),
        ScriptedResponse::json(200, QJsonObject{{"data", QJsonArray{point("2025-03-01", 1), incomplete}}}),
        ScriptedResponse::raw(204, QByteArray()),
    };
    for (const ScriptedResponse& answer : answers) {
        const auto result = fetch(answer);
        ASSERT_FALSE(result.has_value()) << answer.body.constData();
        EXPECT_EQ(result.error().kind, UsageDailyAPIError::Kind::decodingError) << answer.body.constData();
    }
}

TEST_F(UsageDailyAPIClientTest, TransportFailuresAreNetworkErrors)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port is read before closing, since a server that no longer listens reports port 0. After
    // the close the connection is refused.
    const QString refusedBase = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    const auto refused = fetch(refusedBase, QStringLiteral("2025-03"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, UsageDailyAPIError::Kind::networkError);

    const auto dropped = fetch(ScriptedResponse::dropped());
    ASSERT_FALSE(dropped.has_value());
    EXPECT_EQ(dropped.error().kind, UsageDailyAPIError::Kind::networkError);
}

TEST_F(UsageDailyAPIClientTest, JoinsBaseAndPathAsTextAndSendsTheMonthAsGiven)
{
    // The base ends in a slash and the path starts with one; both stay, giving a double slash
    // before api.
    const QString slashed = m_server.httpBaseUrl() + QLatin1Char('/');
    EXPECT_EQ(UsageDailyAPIClient(RestClient(m_network, slashed)).base(),
              slashed + QLatin1String("/api/usage/me/daily"));

    // No route exists for this request, so the reply is ignored and only the recorded query
    // counts. The month keeps its single digit instead of becoming 2025-03.
    fetch(m_server.httpBaseUrl(), QStringLiteral("2025-3"));
    const auto request = m_server.lastRequest(kDailyPath);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->query.queryItemValue(QStringLiteral("month")), QLatin1String("2025-3"));
}

TEST_F(UsageDailyAPIClientTest, NeverSendsTheTokenInTheClearToAnotherHost)
{
    const auto result = fetch(QStringLiteral("http://usage.example.invalid"), QStringLiteral("2025-03"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, UsageDailyAPIError::Kind::networkError);

    m_server.route("GET", QStringLiteral("/elsewhere"), [](const RecordedRequest&) {
        return ScriptedResponse::json(200, QJsonObject{{"data", QJsonArray{}}});
    });
    // Even a redirect to the same server is not followed: the redirect comes back as an HTTP
    // error, and the target route, though ready to answer, records no request.
    const auto redirected = fetch(ScriptedResponse::redirect(m_server.httpBaseUrl().toUtf8() + "/elsewhere"));
    ASSERT_FALSE(redirected.has_value());
    EXPECT_EQ(redirected.error().kind, UsageDailyAPIError::Kind::httpError);
    EXPECT_TRUE(m_server.requests(QStringLiteral("/elsewhere")).isEmpty());
}

} // namespace

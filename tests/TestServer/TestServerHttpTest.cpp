/*
 * Exercises the HTTP half of TestServer over real loopback connections, with server and client
 * sharing one thread. A test usually scripts a route, sends a blocking request whose nested event
 * loop lets the server answer, then compares the reply with what the server recorded. Since a call
 * returns only when its reply has finished or timed out, the checks can follow directly without
 * further waiting. The last test writes to a bare socket instead, because it needs control over
 * the exact bytes and their timing.
 */
#include "TestHttpClient.h"
#include "TestServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Bounds the waits on the bare socket only; requests through TestHttpClient have their own
// ceiling.
constexpr int kHttpSocketCeilingMs = 10000;

// GoogleTest builds a new fixture for each test, so routes, accepted tokens and recorded requests
// never carry over. The client is declared after the server and is therefore destroyed before it.
class TestServerHttpTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // The argument is appended as is, so it must begin with a slash and be percent-encoded
    // already.
    QUrl url(const QString& pathAndQuery) const { return QUrl(server.httpBaseUrl() + pathAndQuery); }

    TestServer server;
    TestHttpClient client;
};

TEST_F(TestServerHttpTest, ListensOnLoopbackWithSeparatePorts)
{
    const QUrl http(server.httpBaseUrl());
    const QUrl ws(server.wsBaseUrl());
    EXPECT_EQ(http.scheme(), QStringLiteral("http"));
    EXPECT_EQ(ws.scheme(), QStringLiteral("ws"));
    EXPECT_EQ(http.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ws.host(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(http.port(), 0);
    EXPECT_GT(ws.port(), 0);
    EXPECT_NE(http.port(), ws.port());
    EXPECT_EQ(server.issuerUrl(), server.httpBaseUrl() + "/realms/kestro/protocol/openid-connect");
}

TEST_F(TestServerHttpTest, RoutedRequestIsAnsweredAndRecordedCompletely)
{
    server.route("POST", QStringLiteral("/api/things"), [](const RecordedRequest& request) {
        return ScriptedResponse::json(201,
                                      QJsonObject{{QStringLiteral("echo"), QString::fromUtf8(request.body)}});
    });
    // The spy has to exist before the request goes out, or the signal would be missed.
    QSignalSpy received(&server, &TestServer::requestReceived);

    // The query holds an encoded space and the body holds non-ASCII text, so the checks below
    // cover both decodings: "a%20b" must be recorded as "a b", while the body must stay the same
    // UTF-8 bytes.
    const auto reply = client.send("POST", url("/api/things?page=2&name=a%20b"), R"({"text":"привет"})",
                                   {{"X-Custom-Header", "Value"}, {"Content-Type", "application/json"}});

    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.json().value("echo").toString(), QString::fromUtf8(R"({"text":"привет"})"));
    EXPECT_EQ(reply.header("content-type"), "application/json");
    ASSERT_EQ(received.size(), 1);
    const std::optional<RecordedRequest> recorded = server.lastRequest(QStringLiteral("/api/things"));
    // Must be fatal: the lines below dereference the optional.
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->method, "POST");
    EXPECT_EQ(recorded->path, QStringLiteral("/api/things"));
    EXPECT_EQ(recorded->query.queryItemValue("page"), QStringLiteral("2"));
    EXPECT_EQ(recorded->query.queryItemValue("name"), QStringLiteral("a b"));
    // The map is read with a lower-case key and header() with an upper-case one; both must find
    // the header sent as "X-Custom-Header".
    EXPECT_EQ(recorded->headers.value("x-custom-header"), "Value");
    EXPECT_EQ(recorded->header("X-CUSTOM-HEADER"), "Value");
    EXPECT_EQ(recorded->body, QByteArray(R"({"text":"привет"})"));
    EXPECT_EQ(recorded->jsonObject()->value("text").toString(), QString::fromUtf8("привет"));
}

TEST_F(TestServerHttpTest, UnroutedRequestsAnswer404WithJsonAndAreStillRecorded)
{
    // Scripted for POST only, so the GET to the same path below shows that the method is part of
    // the match.
    server.respondJson("POST", QStringLiteral("/api/only-post"), 200, QJsonObject{});

    const auto unknownPath = client.get(url("/api/unknown"));
    const auto wrongMethod = client.get(url("/api/only-post"));

    EXPECT_EQ(unknownPath.status, 404);
    EXPECT_EQ(unknownPath.json().value("error").toString(), QStringLiteral("not_found"));
    EXPECT_EQ(wrongMethod.status, 404);
    // Both 404s count: a request is recorded whether or not a route matched it.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests(QStringLiteral("/api/unknown")).size(), 1);
}

TEST_F(TestServerHttpTest, RouteResolutionReplacesAndPrefersTheMostSpecificRoute)
{
    // Builds handlers that answer with their own tag, so the reply tells which route was chosen,
    // and with the path they were given, which must be the full one even for a prefix route.
    auto answer = [](const QString& tag) {
        return [tag](const RecordedRequest& request) {
            return ScriptedResponse::json(
                200, QJsonObject{{QStringLiteral("tag"), tag}, {QStringLiteral("path"), request.path}});
        };
    };
    server.route("GET", QStringLiteral("/api/item"), answer(QStringLiteral("first")));
    // Same method and path as the line before, so this handler must take over instead of adding a
    // second route.
    server.route("GET", QStringLiteral("/api/item"), answer(QStringLiteral("replaced")));
    server.routePrefix("GET", QStringLiteral("/api/capture/"), answer(QStringLiteral("short prefix")));
    server.routePrefix("GET", QStringLiteral("/api/capture/recordings/"),
                       answer(QStringLiteral("long prefix")));
    server.route("GET", QStringLiteral("/api/capture/recordings/fixed"), answer(QStringLiteral("exact")));

    struct Case
    {
        QString path;
        QString tag;
    };
    // The recordings paths match more than one route. "rec-42" fits both prefixes and must get the
    // longer one; "fixed" fits both prefixes and the exact route, and the exact route must win.
    const QList<Case> cases{
        {QStringLiteral("/api/item"), QStringLiteral("replaced")},
        {QStringLiteral("/api/capture/status"), QStringLiteral("short prefix")},
        {QStringLiteral("/api/capture/recordings/rec-42"), QStringLiteral("long prefix")},
        {QStringLiteral("/api/capture/recordings/fixed"), QStringLiteral("exact")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto reply = client.get(url(c.path));
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.json().value("tag").toString(), c.tag);
        EXPECT_EQ(reply.json().value("path").toString(), c.path);
    }
}

TEST_F(TestServerHttpTest, ScriptedResponsesReachTheClientAsScripted)
{
    struct Case
    {
        const char* name;
        ScriptedResponse response;
        int status;
        QByteArray contentType;
        // Says whether the body parses, whatever its content type claims: the malformed case is
        // labelled application/json and still has false here.
        bool bodyIsJson;
    };
    const QList<Case> cases{
        {"error status with JSON body",
         ScriptedResponse::json(500, QJsonObject{{QStringLiteral("error"), QStringLiteral("boom")}}), 500,
         "application/json", true},
        {"malformed JSON", ScriptedResponse::malformedJson(), 200, "application/json", false},
        {"plain text", ScriptedResponse::raw(503, "busy", "text/plain"), 503, "text/plain", false},
        {"uncommon status", ScriptedResponse::raw(299, "[]"), 299, "application/json", true},
        {"JSON array", ScriptedResponse::json(200, QJsonArray{1, 2}), 200, "application/json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round scripts the same path again and relies on the new route replacing the old
        // one. Capturing the case by reference works because the blocking get below returns before
        // the loop moves on.
        server.route("GET", QStringLiteral("/scripted"), [&c](const RecordedRequest&) { return c.response; });
        const auto reply = client.get(url("/scripted"));
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("content-type"), c.contentType);
        EXPECT_EQ(reply.body, c.response.body);
        QJsonParseError parse;
        // Parsed as a document rather than through Reply::json(), which would give an empty object
        // for the array case and for broken text alike.
        QJsonDocument::fromJson(reply.body, &parse);
        EXPECT_EQ(parse.error == QJsonParseError::NoError, c.bodyIsJson);
    }
}

TEST_F(TestServerHttpTest, ExtraHeadersAreSent)
{
    server.route("GET", QStringLiteral("/headers"), [](const RecordedRequest&) {
        return ScriptedResponse::json(200, QJsonObject{}).withHeader("Retry-After", "7");
    });

    // Looked up in lower case, although the route scripts it as "Retry-After".
    EXPECT_EQ(client.get(url("/headers")).header("retry-after"), "7");
}

TEST_F(TestServerHttpTest, DelayedAnswerArrivesAndOneBeyondTheClientTimeoutTimesOut)
{
    server.route("GET", QStringLiteral("/slow"), [](const RecordedRequest&) {
        return ScriptedResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}}).withDelay(50);
    });
    server.route("GET", QStringLiteral("/stalled"), [](const RecordedRequest&) {
        // A minute is far beyond the 100 ms the client allows below, so the client's timeout
        // always comes first.
        return ScriptedResponse::json(200, QJsonObject{}).withDelay(60000);
    });

    const auto slow = client.get(url("/slow"));
    const auto stalled = client.send("GET", url("/stalled"), {}, {}, 100);
    // Repeats the first request to show that the server still answers while the stalled response
    // is pending.
    const auto afterwards = client.get(url("/slow"));

    EXPECT_EQ(slow.status, 200);
    EXPECT_TRUE(slow.json().value("ok").toBool());
    // Qt's transfer timeout aborts the reply, and an aborted reply still counts as finished. That
    // tells it apart from running into the ceiling of TestHttpClient, where finished would be
    // false.
    EXPECT_TRUE(stalled.finished);
    EXPECT_NE(stalled.error, QNetworkReply::NoError);
    EXPECT_EQ(stalled.status, 0);
    EXPECT_EQ(afterwards.status, 200);
}

TEST_F(TestServerHttpTest, DroppedConnectionGivesTheClientANetworkError)
{
    server.route("GET", QStringLiteral("/drop"),
                 [](const RecordedRequest&) { return ScriptedResponse::dropped(); });

    const auto reply = client.get(url("/drop"));

    EXPECT_TRUE(reply.finished);
    // The connection closes before any response, so the error is the remote close and the status
    // stays 0.
    EXPECT_EQ(reply.error, QNetworkReply::RemoteHostClosedError);
    EXPECT_EQ(reply.status, 0);
}

TEST_F(TestServerHttpTest, BearerRoutesAnswer401UnlessTheTokenIsAccepted)
{
    server.route(
        "GET", QStringLiteral("/api/private"),
        [](const RecordedRequest& request) {
            // Echoes the token that bearerToken extracts, so the accepted cases also check that
            // the scheme name has been stripped.
            return ScriptedResponse::json(
                200, QJsonObject{{QStringLiteral("token"), TestServer::bearerToken(request)}});
        },
        TestServer::Access::BearerRequired);
    server.acceptToken(QStringLiteral("good-token"));

    struct Case
    {
        const char* name;
        TestHttpClient::Headers headers;
        int status;
    };
    // Only the last two may pass. "Basic good-token" carries an accepted token under the wrong
    // scheme and must fail, while "bearer" in lower case must pass because scheme names ignore
    // case.
    const QList<Case> cases{
        {"no header", {}, 401},
        {"unknown token", {{"Authorization", "Bearer other"}}, 401},
        {"another scheme", {{"Authorization", "Basic good-token"}}, 401},
        {"empty token", {{"Authorization", "Bearer "}}, 401},
        {"accepted token", {{"Authorization", "Bearer good-token"}}, 200},
        {"scheme in other case", {{"Authorization", "bearer good-token"}}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = client.get(url("/api/private"), c.headers);
        EXPECT_EQ(reply.status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(reply.json().value("token").toString(), QStringLiteral("good-token"));
        } else {
            EXPECT_EQ(reply.json().value("error").toString(), QStringLiteral("unauthorized"));
        }
    }
}

TEST_F(TestServerHttpTest, RequestsAreKeptInArrivalOrderUntilCleared)
{
    server.respondJson("GET", QStringLiteral("/a"), 200, QByteArray("{}"));
    server.respondJson("GET", QStringLiteral("/b"), 200, QByteArray("{}"));

    client.get(url("/a?n=1"));
    client.get(url("/b"));
    client.get(url("/a?n=2"));

    // Fatal, since at() on a shorter list would abort the whole test program.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests().at(1).path, QStringLiteral("/b"));
    // Filtering by path ignores the query and keeps the order: of a, b, a the two requests to /a
    // remain, n=1 before n=2.
    const QList<RecordedRequest> a = server.requests(QStringLiteral("/a"));
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a.at(0).query.queryItemValue("n"), QStringLiteral("1"));
    EXPECT_EQ(server.lastRequest(QStringLiteral("/a"))->query.queryItemValue("n"), QStringLiteral("2"));

    server.clearRequests();
    EXPECT_TRUE(server.requests().isEmpty());
    // With the record cleared, lastRequest returns an empty optional.
    EXPECT_FALSE(server.lastRequest(QStringLiteral("/a")));
}

TEST_F(TestServerHttpTest, OneConnectionCarriesSeveralRequestsAnsweredInTheOrderTheyCame)
{
    // The 50 ms delay makes this answer ready later than /quick, so a server that wrote answers as
    // they became ready would swap them.
    server.route("POST", QStringLiteral("/upload"), [](const RecordedRequest& request) {
        return ScriptedResponse::raw(200, "got " + request.body, "text/plain").withDelay(50);
    });
    server.route("GET", QStringLiteral("/quick"),
                 [](const RecordedRequest&) { return ScriptedResponse::raw(200, "quick", "text/plain"); });
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), QUrl(server.httpBaseUrl()).port());
    ASSERT_TRUE(socket.waitForConnected(kHttpSocketCeilingMs));

    // Both requests at once, the first with a chunked body; the slower first answer comes first.
    socket.write("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "5\r\nhello\r\n6;part=2\r\n world\r\n0\r\n\r\n"
                 "GET /quick HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answers;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            answers += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        kHttpSocketCeilingMs));
    answers += socket.readAll();

    // Including the blank line ties each match to the start of a body. A missing text gives -1,
    // which the checks on first and second turn into a failure.
    const qsizetype first = answers.indexOf("\r\n\r\ngot hello world");
    const qsizetype second = answers.indexOf("\r\n\r\nquick");
    EXPECT_TRUE(answers.startsWith("HTTP/1.1 200 ")) << answers.constData();
    EXPECT_GE(first, 0) << answers.constData();
    EXPECT_GT(second, first) << answers.constData();
    EXPECT_TRUE(answers.endsWith("quick")) << answers.constData();
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(0).body, "hello world");
}

} // namespace

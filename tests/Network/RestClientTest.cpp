/*
 * Sends requests through RestClient to a local test server and to hand-written socket peers, and
 * checks both what goes out and how each ending becomes bytes or a RestError. The server is shared
 * between the tests, so the fixture clears its record and restores the plain GET route before each
 * one. The send() helper runs the coroutine to its end in an event loop, which lets the tests read
 * as blocking calls. Cases that must fail before sending also check that the server recorded
 * nothing.
 */
#include "Services/Network/RestClient.h"

#include "ApiTestServer.h"
#include "FixedTokenSource.h"
#include "FloodingHttpPeer.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Method = RestClient::Method;
using Kind = RestError::Kind;

class RestClientTest : public ::testing::Test
{
protected:
    // Several tests replace the GET route of kPath with a failing or redirecting one. Setting it
    // again here keeps that from reaching the next test; a test that needs a further route sets it
    // itself.
    void SetUp() override
    {
        server().clearRequests();
        server().respondJson("GET", kPath, 200, QJsonObject{{QStringLiteral("ok"), true}});
    }

    static TestServer& server() { return ApiTestServer::instance(); }
    static QString address(const QString& path = QLatin1String(kPath))
    {
        return ApiTestServer::baseUrl() + path;
    }

    // The token defaults to token-1, the value the header checks expect. The body is optional:
    // nullopt means no body, which is different from an empty object.
    static Result<QByteArray, RestError> send(Method method, const QString& to,
                                              std::optional<QJsonObject> body = {},
                                              const QString& token = QStringLiteral("token-1"))
    {
        return QCoro::waitFor(ApiTestServer::restClient().send(method, to, std::move(body), token));
    }

    static constexpr auto kPath = "/api/things";
};

// The coroutine takes its values by value, so it never reads the closure that started it.
TEST_F(RestClientTest, SendsTheBearerTokenAndJsonContentTypeOnlyWithABody)
{
    struct Case
    {
        Method method;
        QByteArray verb;
        std::optional<QJsonObject> body;
    };
    // PUT is listed with and without a body to show that the content type follows the body and not
    // the verb. The Cyrillic name checks that text outside ASCII survives the trip.
    const QList<Case> cases{
        {Method::get, "GET", std::nullopt},
        {Method::remove, "DELETE", std::nullopt},
        {Method::put, "PUT", std::nullopt},
        {Method::post, "POST", QJsonObject{{QStringLiteral("name"), QStringLiteral("Письмо")}}},
        {Method::put, "PUT", QJsonObject{{QStringLiteral("is_active"), false}}}};
    for (const Case& item : cases) {
        server().respondJson(item.verb, kPath, 200, QJsonObject());
        // Leaves this case's request as the one that lastRequest() finds.
        server().clearRequests();

        ASSERT_TRUE(send(item.method, address(), item.body)) << item.verb.constData();

        const auto request = server().lastRequest(QLatin1String(kPath));
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->method, item.verb);
        EXPECT_EQ(request->header("authorization"), QByteArray("Bearer token-1"));
        EXPECT_EQ(request->header("content-type"), item.body ? QByteArray("application/json") : QByteArray());
        EXPECT_TRUE(request->header("accept").isEmpty());
        // Compares optionals, so a case without a body also demands that none arrived.
        EXPECT_EQ(request->jsonObject(), item.body);
    }
}

TEST_F(RestClientTest, AnEmptyTokenIsSentAsABareBearer)
{
    ASSERT_TRUE(send(Method::get, address(), std::nullopt, QString()));

    // HTTP drops the trailing space of a header value on the way; what arrives is the bare scheme.
    EXPECT_EQ(server().lastRequest(QLatin1String(kPath))->header("authorization"), QByteArray("Bearer"));
}

TEST_F(RestClientTest, OnlyStatusesFrom200To299Succeed)
{
    // refusedText picks the branch: without it the call must succeed and return the body
    // unchanged, with it the call must fail and carry exactly that text.
    struct Case
    {
        int status;
        QByteArray body;
        std::optional<QString> refusedText; // none: success
    };
    // The edges are 299, which succeeds, and 300, which fails. A 204 succeeds with an empty
    // result. The 503 body is not valid UTF-8, and its text comes out empty instead of holding
    // replacement characters.
    const QList<Case> cases{
        {200, R"({"a":1})", std::nullopt},
        {204, "", std::nullopt},
        {299, "fine", std::nullopt},
        {300, "choose", QStringLiteral("choose")},
        {401, R"({"error":"unauthorized"})", QStringLiteral(R"({"error":"unauthorized"})")},
        {404, "no such thing", QStringLiteral("no such thing")},
        {503, QByteArray("\xff\xfe broken", 9), QString()}};
    for (const Case& item : cases) {
        // The case is captured by value because the route stays on the shared server after the
        // loop variable is gone.
        server().route("GET", kPath, [item](const RecordedRequest&) {
            return ScriptedResponse::raw(item.status, item.body, "text/plain");
        });
        server().clearRequests();

        const auto result = send(Method::get, address());

        // A refused status is final: the client does not try again by itself.
        EXPECT_EQ(server().requests(QLatin1String(kPath)).size(), 1) << item.status;
        if (!item.refusedText) {
            ASSERT_TRUE(result) << item.status << " " << result.error().text().toStdString();
            EXPECT_EQ(*result, item.body);
            continue;
        }
        ASSERT_FALSE(result) << item.status;
        EXPECT_EQ(result.error().kind, Kind::httpError);
        EXPECT_EQ(result.error().status, item.status);
        EXPECT_EQ(result.error().bodyText, *item.refusedText);
    }
}

TEST_F(RestClientTest, ATransportFailureIsANetworkError)
{
    server().route("GET", kPath, [](const RecordedRequest&) { return ScriptedResponse::dropped(); });

    const auto dropped = send(Method::get, address());
    // Relies on nothing listening on port 1, so the connection is refused at once. The dropped
    // case above differs: there a server takes the request and then closes.
    const auto refused = send(Method::get, QStringLiteral("http://127.0.0.1:1/api/things"));

    ASSERT_FALSE(dropped);
    EXPECT_EQ(dropped.error().kind, Kind::networkError);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, Kind::networkError);
    EXPECT_EQ(refused.error().networkError, QNetworkReply::ConnectionRefusedError);
}

// The peer acts on the request (it records it) and closes the kept-alive connection without an
// answer; Qt would send the request again on a new connection unless it cannot.
TEST_F(RestClientTest, ARequestThatActsIsNeverSentTwiceWhenTheConnectionClosesBeforeTheAnswer)
{
    struct Case
    {
        Method method;
        QByteArray verb;
        std::optional<QJsonObject> body;
    };
    // POST with and without a body plus PATCH, so the promise is shown to hang on the kind of
    // request and not on the presence of a body.
    const QList<Case> cases{
        {Method::post, "POST", QJsonObject{{QStringLiteral("title"), QStringLiteral("Встреча")}}},
        {Method::post, "POST", std::nullopt},
        {Method::patch, "PATCH", QJsonObject{{QStringLiteral("notes"), QString()}}}};
    const QString acting = QStringLiteral("/api/acting");
    for (const Case& item : cases) {
        SCOPED_TRACE(item.verb.constData());
        server().route(item.verb, acting, [](const RecordedRequest&) { return ScriptedResponse::dropped(); });
        server().clearRequests();
        // A plain GET first leaves a kept-alive connection open, which the acting request can then
        // reuse. Closing a reused connection is the case in which Qt would repeat a request by
        // itself.
        ASSERT_TRUE(send(Method::get, address()));

        const auto result = send(item.method, address(acting), item.body);

        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, Kind::networkError);
        // The error text tells the caller why no second attempt was made; the outcome on the
        // server is unknown, as the request may have taken effect.
        EXPECT_TRUE(result.error().detail.contains(QStringLiteral("never sent twice")))
            << result.error().detail.toStdString();
        // The real proof: the server saw the request once, although the connection closed without
        // an answer.
        EXPECT_EQ(server().requests(acting).size(), 1);
        if (item.body) {
            EXPECT_EQ(server().lastRequest(acting)->jsonObject(), item.body);
        }
    }
    // The same connection loss leaves a repeatable request to Qt, and an acting request with an
    // answer still succeeds.
    server().respondJson("POST", acting, 201, QJsonObject{{QStringLiteral("id"), 1}});
    const auto created =
        send(Method::post, address(acting), QJsonObject{{QStringLiteral("title"), QString()}});
    ASSERT_TRUE(created) << created.error().text().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(*created).object().value(QStringLiteral("id")).toInt(), 1);
}

TEST_F(RestClientTest, AddressesThatCannotCarryTheTokenAreRefusedBeforeSending)
{
    // In order: text that is no address, a scheme other than HTTP, plain http to a remote host,
    // and an empty string.
    const QStringList addresses{QStringLiteral("not an address"), QStringLiteral("ftp://127.0.0.1/api"),
                                QStringLiteral("http://example.com/api/things"), QString()};
    for (const QString& to : addresses) {
        const auto result = send(Method::get, to);
        ASSERT_FALSE(result) << to.toStdString();
        EXPECT_EQ(result.error().kind, Kind::badURL) << to.toStdString();
    }
    // Looks at the record for all paths, so a request sent to an unexpected path would show up
    // too.
    EXPECT_TRUE(server().requests().isEmpty());
    // Together with the refused list this gives the rule: https is accepted for a remote host,
    // plain http for a loopback host, written as an IPv6 literal or as localhost.
    EXPECT_TRUE(RestClient::isTrustedEndpoint(QUrl(QStringLiteral("https://api.example.com"))));
    EXPECT_TRUE(RestClient::isTrustedEndpoint(QUrl(QStringLiteral("http://[::1]:8787"))));
    EXPECT_TRUE(RestClient::isTrustedEndpoint(QUrl(QStringLiteral("http://localhost:8787"))));
}

TEST_F(RestClientTest, ANumberJsonCannotHoldFailsEncodingBeforeSending)
{
    // JSON has no NaN, and Qt would write null in its place, so the server would quietly receive a
    // different value. The number sits one level down to show that nested objects are checked as
    // well.
    const QJsonObject body{{QStringLiteral("config"), QJsonObject{{QStringLiteral("ratio"), qQNaN()}}}};

    const auto result = send(Method::put, address(), body);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::encodingFailed);
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(RestClientTest, TheTokenSourceIsAskedOnceAndNoTokenSendsNothing)
{
    // Shared by both calls below, so the expected total of 2 means the source was asked once per
    // request, also when it had no token to give.
    int calls = 0;
    const auto missing = QCoro::waitFor(ApiTestServer::restClient().sendWithTokenSource(
        fixedTokenSource(std::nullopt, &calls), Method::get, address(), std::nullopt));
    const auto present = QCoro::waitFor(ApiTestServer::restClient().sendWithTokenSource(
        fixedTokenSource(QStringLiteral("token-2"), &calls), Method::get, address(), std::nullopt));

    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Kind::userAuthenticationRequired);
    ASSERT_TRUE(present);
    EXPECT_EQ(calls, 2);
    // Two calls but one request: the call without a token ended before sending.
    ASSERT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().requests().first().header("authorization"), QByteArray("Bearer token-2"));
}

TEST_F(RestClientTest, TokenSourceStyleReportsARefusedStatusWithoutTheBody)
{
    // The same kind of status that send() with a plain token reports as httpError with its text.
    server().respondJson("GET", kPath, 401, QByteArray("expired"));

    const auto result = QCoro::waitFor(ApiTestServer::restClient().sendWithTokenSource(
        fixedTokenSource(QStringLiteral("t")), Method::get, address(), std::nullopt));

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::badServerResponse);
    EXPECT_EQ(result.error().status, 401);
    // The body "expired" must not appear in the error, so a caller of this style has only the
    // status to go by.
    EXPECT_TRUE(result.error().bodyText.isEmpty());
    // A 401 does not lead to a second attempt with another token.
    EXPECT_EQ(server().requests().size(), 1);
}

TEST_F(RestClientTest, TheClientsSessionAndBaseAreTheOnesItWasMadeWith)
{
    server().respondJson("GET", kPath, 200, QJsonObject{});
    auto session = std::make_unique<QNetworkAccessManager>();
    auto client = std::make_unique<RestClient>(*session, ApiTestServer::baseUrl());
    EXPECT_EQ(client->collectionAddress(QStringLiteral("/api/things")), address());

    // The request holds what it needs: the client may go before the answer comes.
    auto running = client->send(Method::get, address(), std::nullopt, QStringLiteral("t"));
    // The coroutine is still waiting for its answer here. If it read members of the client after
    // resuming, it would touch a destroyed object.
    client.reset();
    EXPECT_TRUE(QCoro::waitFor(std::move(running)));

    const RestClient orphan(*session, ApiTestServer::baseUrl());
    // The client refers to the session without owning it. Once the session is gone, send() has to
    // notice and end as networkError.
    session.reset();
    const auto result =
        QCoro::waitFor(orphan.send(Method::get, address(), std::nullopt, QStringLiteral("t")));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::networkError);
    // The one request is from the first client; the orphan sent nothing.
    EXPECT_EQ(server().requests().size(), 1);
}

TEST_F(RestClientTest, IdentifiersBecomeOnePathSegment)
{
    const QString collection = address(QStringLiteral("/api/items"));
    // Letters, digits and - . _ ~ stay as they are, the rest is percent-encoded byte by byte in
    // UTF-8. So "100%" becomes "100%25", and "ё", two bytes D1 91, becomes "%D1%91".
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("abc-1_2.3~"), QStringLiteral("abc-1_2.3~")},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb")},
        {QStringLiteral("?x"), QStringLiteral("%3Fx")},
        {QStringLiteral("#frag"), QStringLiteral("%23frag")},
        {QStringLiteral("100%"), QStringLiteral("100%25")},
        {QStringLiteral("../admin"), QStringLiteral("..%2Fadmin")},
        {QStringLiteral("a b"), QStringLiteral("a%20b")},
        {QStringLiteral("ё"), QStringLiteral("%D1%91")}};
    for (const auto& [identifier, segment] : cases) {
        // The third argument is appended after the encoded identifier and is not encoded itself:
        // its slash starts a new segment.
        const auto item = RestClient::itemAddress(collection, identifier, QStringLiteral("/enable"));
        ASSERT_TRUE(item) << identifier.toStdString();
        EXPECT_EQ(*item, collection + QLatin1Char('/') + segment + QStringLiteral("/enable"));
    }
    // Encoding cannot help with these. An empty identifier would address the collection itself,
    // and the dots would be resolved away as path steps. "../admin" passes above because its
    // encoded slash makes it an ordinary segment.
    for (const QString& refused : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        const auto item = RestClient::itemAddress(collection, refused);
        ASSERT_FALSE(item) << refused.toStdString();
        EXPECT_EQ(item.error().kind, Kind::badURL);
    }
}

// The test server hands its routes decoded paths, so this peer reads the request line as sent.
TEST_F(RestClientTest, AHostileIdentifierReachesTheServerAsOneSegment)
{
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    QList<QByteArray> requestLines;
    QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&peer, &requestLines] {
        QTcpSocket* socket = peer.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &requestLines] {
            // readyRead may fire before a whole line has arrived, and again for the remaining
            // headers. The property limits each connection to one recorded line and one answer.
            if (!socket->canReadLine() || socket->property("answered").toBool()) {
                return;
            }
            socket->setProperty("answered", true);
            requestLines.append(socket->readLine().trimmed());
            // Closing after the answer gives each request a connection of its own, so the first
            // line read is always a request line.
            socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
    });
    const QString collection = QStringLiteral("http://127.0.0.1:%1/api/items").arg(peer.serverPort());

    for (const QString& identifier : {QStringLiteral("a/b"), QStringLiteral("?x"), QStringLiteral("../x")}) {
        const auto item = RestClient::itemAddress(collection, identifier);
        ASSERT_TRUE(item);
        ASSERT_TRUE(send(Method::remove, *item)) << identifier.toStdString();
    }

    // send() returns before the next identifier is tried, so the lines stand in the order of the
    // loop.
    EXPECT_EQ(requestLines,
              (QList<QByteArray>{"DELETE /api/items/a%2Fb HTTP/1.1", "DELETE /api/items/%3Fx HTTP/1.1",
                                 "DELETE /api/items/..%2Fx HTTP/1.1"}));
}

TEST_F(RestClientTest, ARedirectToAnotherOriginIsNotFollowed)
{
    // A second server on the same host but another port, which is enough to be a different origin.
    TestServer other;
    ASSERT_TRUE(other.start());
    other.respondJson("GET", kPath, 200, QJsonObject());
    server().route("GET", kPath, [&other](const RecordedRequest&) {
        return ScriptedResponse::redirect((other.httpBaseUrl() + QLatin1String(kPath)).toUtf8());
    });

    const auto result = send(Method::get, address());

    ASSERT_FALSE(result);
    // The other server saw no request at all, so the token did not travel there either.
    EXPECT_TRUE(other.requests().isEmpty());
}

TEST_F(RestClientTest, ARedirectWithinTheOriginIsFollowedWithTheToken)
{
    // The target is a bare path, so it resolves to the origin the request was sent to.
    server().route("GET", kPath,
                   [](const RecordedRequest&) { return ScriptedResponse::redirect("/api/moved"); });
    server().respondJson("GET", QStringLiteral("/api/moved"), 200,
                         QJsonObject{{QStringLiteral("moved"), true}});

    const auto result = send(Method::get, address());

    ASSERT_TRUE(result) << result.error().text().toStdString();
    // The token has to be present on the second request too, or the moved address would refuse it.
    EXPECT_EQ(server().lastRequest(QStringLiteral("/api/moved"))->header("authorization"),
              QByteArray("Bearer token-1"));
}

// A server that never stops talking: the answer is read only up to the request's bound, the
// request then fails as answerTooLarge and the connection is closed, so the peer stops well
// before it could fill the memory. The event loop keeps turning while the answer streams in.
TEST_F(RestClientTest, AnAnswerPastItsBoundIsRefusedWithoutReadingTheRest)
{
    // announced is the length the peer claims, and stays 0 for the endless answers, which claim
    // none; bound becomes the request's maxAnswerBytes.
    struct Case
    {
        const char* name;
        FloodingHttpPeer::Answer answer;
        qint64 announced;
        qint64 bound;
    };
    constexpr qint64 MiB = 1024 * 1024;
    // One case sets its own bound, the others use the client's default. For the 8 MiB bound the
    // peer may have sent less than 8 + 32 = 40 MiB when the request ends.
    const QList<Case> cases{
        {"endless chunked", FloodingHttpPeer::Answer::endlessChunked, 0, 8 * MiB},
        {"100 MB announced", FloodingHttpPeer::Answer::hugeWithLength, 100 * 1000 * 1000,
         RestClient::kMaxAnswerBytes},
        {"default bound, endless", FloodingHttpPeer::Answer::endlessChunked, 0, RestClient::kMaxAnswerBytes},
    };
    for (const Case& item : cases) {
        FloodingHttpPeer peer(item.answer, item.announced);
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        // An interval of zero fires on each turn of the event loop, so ticks counts the turns.
        // More than one shows that reading the flood did not block the loop.
        timer.start(0);
        RestClient::Request request{.address = peer.address(QStringLiteral("/api/flood")),
                                    .token = QStringLiteral("token-1")};
        request.maxAnswerBytes = item.bound;

        const auto answer = QCoro::waitFor(ApiTestServer::restClient().send(request));

        ASSERT_FALSE(answer) << item.name;
        EXPECT_EQ(answer.error().kind, Kind::answerTooLarge) << item.name;
        // What the peer managed to send beyond the bound sat in the sockets' buffers, not in ours.
        EXPECT_LT(peer.sentBodyBytes(), item.bound + 32 * MiB) << item.name;
        // The peer learns of the close on its own side, possibly after the error has been
        // returned, so this waits for it.
        EXPECT_TRUE(waitUntil([&] { return peer.closedConnections() == 1; })) << item.name;
        EXPECT_GT(ticks, 1) << item.name;
    }
}

TEST_F(RestClientTest, AnAnswerUpToItsBoundIsReadWhole)
{
    const QByteArray body(64 * 1024, 'a');
    server().respondJson("GET", kPath, 200, QByteArray("\"") + body + "\"");
    RestClient::Request request{.address = address(), .token = QStringLiteral("token-1")};
    // The two quotes belong to the answer: 65,536 + 2 = 65,538 bytes, exactly the bound, which is
    // allowed.
    request.maxAnswerBytes = body.size() + 2;
    const auto exact = QCoro::waitFor(ApiTestServer::restClient().send(request));
    // One byte less, 65,537, and the same answer is refused. The request object is used a second
    // time with only the bound changed.
    request.maxAnswerBytes = body.size() + 1;
    const auto over = QCoro::waitFor(ApiTestServer::restClient().send(request));

    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), body.size() + 2);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().kind, Kind::answerTooLarge);
}

} // namespace

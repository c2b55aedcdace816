/*
 * Exercises the WebSocket half of TestServer: who is let in, what a scripted conversation receives
 * and sends, and how each way of ending a connection looks from the other side. Most tests open a
 * Qt client, fetch the matching server-side WebSocketConversation and then act on one end while
 * watching the other. Both ends live in the same thread, so every expectation about the far end
 * has to wait in the event loop first. Handshake statuses are read through a bare TCP socket,
 * where the status line is visible as sent.
 */
#include "TestServer.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The socket's error signal (Qt 6.5 renamed it).
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
constexpr auto kSocketError = &QWebSocket::errorOccurred;
#else
// Here the signal shares its name with the getter error(), so the overload has to be picked by its
// argument type.
constexpr auto kSocketError = qOverload<QAbstractSocket::SocketError>(&QWebSocket::error);
#endif

// Upper limit for each wait; a wait ends as soon as its condition holds, so passing tests do not
// spend this time.
constexpr int kSocketCeilingMs = 10000;
const QString kToken = QStringLiteral("valid-token");
// Must end in the same text as kToken: the client presents its token as a subprotocol made of a
// fixed prefix and the token.
const QString kAuthProtocol = QStringLiteral("kestro.auth.valid-token");

// Each test gets its own server with two paths: /ws/transcribe needs an accepted token and answers
// session starts, /ws/open needs no token and has no script.
class TestServerWebSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.acceptToken(kToken);
        server.onWebSocket(QStringLiteral("/ws/transcribe"), [](WebSocketConversation& conversation) {
            // The conversation is also the context object, so the connection ends with it and the
            // captured reference cannot be used afterwards.
            QObject::connect(
                &conversation, &WebSocketConversation::messageReceived, &conversation,
                [&conversation](const WebSocketMessage& message) {
                    const auto json = message.jsonObject();
                    // Only a start_session message is answered. Other frames are still recorded by
                    // the conversation, which the tests read through messages().
                    if (json && json->value("type") == QStringLiteral("start_session")) {
                        conversation.sendJson({{QStringLiteral("type"), QStringLiteral("session_ready")}});
                    }
                });
        });
        server.onWebSocket(QStringLiteral("/ws/open"), {}, TestServer::WebSocketAccess::Open);
    }

    // Opens a Qt client and waits until the handshake either succeeded or failed.
    std::unique_ptr<QWebSocket> open(const QString& path, const QStringList& subprotocols)
    {
        auto socket = std::make_unique<QWebSocket>();
        // Both spies are attached before open() so that no outcome can slip past. A refused
        // handshake shows up as disconnected.
        QSignalSpy connected(socket.get(), &QWebSocket::connected);
        QSignalSpy failed(socket.get(), &QWebSocket::disconnected);
        QWebSocketHandshakeOptions options;
        options.setSubprotocols(subprotocols);
        socket->open(QUrl(server.wsBaseUrl() + path), options);
        // A non-fatal check, since ASSERT macros cannot be used in a function that returns a
        // value. The socket is handed back in either case, so callers must look at its state.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !connected.isEmpty() || !failed.isEmpty(); }, kSocketCeilingMs))
            << "the handshake neither succeeded nor failed";
        return socket;
    }

    // The server side of the only connection on the path, once it is open.
    WebSocketConversation* conversationOn(const QString& path)
    {
        // The client can report itself connected before the server lists the conversation, hence
        // the polling.
        if (!QTest::qWaitFor([&] { return !server.conversations(path).isEmpty(); }, kSocketCeilingMs)) {
            return nullptr;
        }
        const QList<WebSocketConversation*> conversations = server.conversations(path);
        // Null also when several connections share the path, because the caller could not tell
        // which one it got. Callers assert on the pointer before using it.
        return conversations.size() == 1 ? conversations.first() : nullptr;
    }

    // Sends a handshake by hand and returns the server's answer head (status line and headers).
    QByteArray rawHandshake(const QString& path, const QByteArray& protocolHeader)
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), QUrl(server.wsBaseUrl()).port());
        // An empty result stands for any failure to get a complete head, so a caller's comparison
        // with a status line fails instead of hanging.
        if (!socket.waitForConnected(kSocketCeilingMs)) {
            return {};
        }
        QByteArray handshake = "GET " + path.toUtf8() +
                               " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
        // An empty argument leaves the header out altogether, which is how the "no subprotocol"
        // case is made.
        if (!protocolHeader.isEmpty()) {
            handshake += "Sec-WebSocket-Protocol: " + protocolHeader + "\r\n";
        }
        // The extra line break forms the blank line that ends the request head; until it arrives
        // the server has no complete handshake to answer.
        socket.write(handshake + "\r\n");
        QByteArray answer;
        const bool answered = QTest::qWaitFor(
            [&] {
                // The head may arrive in pieces, so they are collected until the blank line is
                // seen.
                answer += socket.readAll();
                return answer.contains("\r\n\r\n");
            },
            kSocketCeilingMs);
        if (!answered) {
            return {};
        }
        return answer.left(answer.indexOf("\r\n\r\n"));
    }

    TestServer server;
};

TEST_F(TestServerWebSocketTest, QtClientWithAcceptedTokenConnectsAndGetsTheSubprotocolEchoed)
{
    QSignalSpy opened(&server, &TestServer::webSocketOpened);

    const auto client = open(QStringLiteral("/ws/transcribe"), {kAuthProtocol});

    ASSERT_EQ(client->state(), QAbstractSocket::ConnectedState) << client->errorString().toStdString();
    // The server has to name the chosen subprotocol in its answer; the client reads it from there.
    EXPECT_EQ(client->subprotocol(), kAuthProtocol);
    WebSocketConversation* conversation = conversationOn(QStringLiteral("/ws/transcribe"));
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(conversation->subprotocol(), kAuthProtocol);
    EXPECT_EQ(conversation->handshake().header("sec-websocket-protocol"), kAuthProtocol.toUtf8());
    // The token travels in the subprotocol header only, so no Authorization header may appear.
    EXPECT_TRUE(conversation->handshake().header("authorization").isEmpty());
}

TEST_F(TestServerWebSocketTest, HandshakesAreAnsweredWithTheStatusTheirCredentialsDeserve)
{
    struct Case
    {
        const char* name;
        QString path;
        QByteArray protocols;
        QByteArray statusLine;
    };
    // "valid-token" alone is refused although the token itself is accepted, because the prefix is
    // missing. The unknown path is tried with good credentials, so its 404 cannot be mistaken for
    // an authorization failure.
    const QList<Case> cases{
        {"accepted token", QStringLiteral("/ws/transcribe"), "kestro.auth.valid-token", "HTTP/1.1 101"},
        {"accepted token among others", QStringLiteral("/ws/transcribe"), "chat, kestro.auth.valid-token",
         "HTTP/1.1 101"},
        {"unknown token", QStringLiteral("/ws/transcribe"), "kestro.auth.forged", "HTTP/1.1 401"},
        {"token without the prefix", QStringLiteral("/ws/transcribe"), "valid-token", "HTTP/1.1 401"},
        {"no subprotocol", QStringLiteral("/ws/transcribe"), {}, "HTTP/1.1 401"},
        {"unknown path", QStringLiteral("/ws/unknown"), "kestro.auth.valid-token", "HTTP/1.1 404"},
        {"open path without token", QStringLiteral("/ws/open"), {}, "HTTP/1.1 101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray head = rawHandshake(c.path, c.protocols);
        EXPECT_TRUE(head.startsWith(c.statusLine)) << head.toStdString();
    }
    // Of the two offered protocols only the matching one may come back: an answer repeating "chat,
    // ..." would not contain this text.
    EXPECT_TRUE(rawHandshake(QStringLiteral("/ws/transcribe"), "chat, kestro.auth.valid-token")
                    .contains("Sec-WebSocket-Protocol: kestro.auth.valid-token"));
}

TEST_F(TestServerWebSocketTest, QtClientWithUnknownTokenIsRefused)
{
    QSignalSpy opened(&server, &TestServer::webSocketOpened);

    const auto client = open(QStringLiteral("/ws/transcribe"), {QStringLiteral("kestro.auth.forged")});

    // The refusal must leave no trace on the server either: no opened signal and no conversation.
    EXPECT_NE(client->state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(server.conversations(QStringLiteral("/ws/transcribe")).isEmpty());
}

TEST_F(TestServerWebSocketTest, ScriptedConversationExchangesAndRecordsFramesBothWays)
{
    const auto client = open(QStringLiteral("/ws/transcribe"), {kAuthProtocol});
    ASSERT_EQ(client->state(), QAbstractSocket::ConnectedState);
    WebSocketConversation* conversation = conversationOn(QStringLiteral("/ws/transcribe"));
    ASSERT_NE(conversation, nullptr);
    QStringList clientTexts;
    QList<QByteArray> clientBinaries;
    QObject::connect(client.get(), &QWebSocket::textMessageReceived,
                     [&](const QString& t) { clientTexts << t; });
    QObject::connect(client.get(), &QWebSocket::binaryMessageReceived,
                     [&](const QByteArray& b) { clientBinaries << b; });

    client->sendTextMessage(QStringLiteral(R"({"type":"start_session","language":"auto"})"));
    // The explicit length makes this exactly the three bytes compared below.
    client->sendBinaryMessage(QByteArray("\x01\x02\x03", 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return conversation->messages().size() == 2; }, kSocketCeilingMs));
    // Waiting for the scripted session_ready before sending more fixes the order: it is text 0 and
    // the transcript is text 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientTexts.size() == 1; }, kSocketCeilingMs));
    conversation->sendText(QStringLiteral(R"({"type":"transcript","text":"привет"})"));
    conversation->sendBinary("pcm");
    // Waits for both kinds together, since they arrive through separate signals.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientTexts.size() == 2 && clientBinaries.size() == 1; },
                                kSocketCeilingMs));

    const QList<WebSocketMessage>& received = conversation->messages();
    EXPECT_FALSE(received.at(0).binary);
    EXPECT_EQ(received.at(0).jsonObject()->value("language").toString(), QStringLiteral("auto"));
    EXPECT_TRUE(received.at(1).binary);
    EXPECT_EQ(received.at(1).payload, QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(clientTexts.at(0), QStringLiteral(R"({"type":"session_ready"})"));
    EXPECT_EQ(clientTexts.at(1), QStringLiteral(R"({"type":"transcript","text":"привет"})"));
    EXPECT_EQ(clientBinaries.at(0), QByteArray("pcm"));
}

TEST_F(TestServerWebSocketTest, ServerCloseCodeReachesTheClient)
{
    const auto client = open(QStringLiteral("/ws/transcribe"), {kAuthProtocol});
    WebSocketConversation* conversation = conversationOn(QStringLiteral("/ws/transcribe"));
    ASSERT_NE(conversation, nullptr);
    // The spies are attached before the close, as both signals may fire during the wait.
    QSignalSpy disconnected(client.get(), &QWebSocket::disconnected);
    QSignalSpy errors(client.get(), kSocketError);

    // 4001 lies in the range 4000 to 4999 that the WebSocket protocol leaves to applications.
    conversation->close(4001, QStringLiteral("session over"));

    ASSERT_TRUE(disconnected.wait(kSocketCeilingMs));
    EXPECT_EQ(int(client->closeCode()), 4001);
    EXPECT_EQ(client->closeReason(), QStringLiteral("session over"));
    // An orderly close is not an error for the Qt client, unlike the drop in the next test.
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TestServerWebSocketTest, DropCutsTheConnectionWithoutACloseFrame)
{
    const auto client = open(QStringLiteral("/ws/transcribe"), {kAuthProtocol});
    WebSocketConversation* conversation = conversationOn(QStringLiteral("/ws/transcribe"));
    ASSERT_NE(conversation, nullptr);
    QSignalSpy disconnected(client.get(), &QWebSocket::disconnected);
    QSignalSpy errors(client.get(), kSocketError);

    conversation->drop();

    ASSERT_TRUE(disconnected.wait(kSocketCeilingMs));
    // Without a close frame the Qt client reports the cut as a socket error.
    ASSERT_EQ(errors.size(), 1);
    // The spy keeps one argument list per emission: the first first() picks the emission, the
    // second its error code.
    EXPECT_EQ(errors.first().first().value<QAbstractSocket::SocketError>(),
              QAbstractSocket::RemoteHostClosedError);
    EXPECT_FALSE(conversation->isConnected());
}

TEST_F(TestServerWebSocketTest, ClientCloseCodeIsRecorded)
{
    const auto client = open(QStringLiteral("/ws/transcribe"), {kAuthProtocol});
    WebSocketConversation* conversation = conversationOn(QStringLiteral("/ws/transcribe"));
    ASSERT_NE(conversation, nullptr);
    // Watches the server's end this time, because the client starts the close and the server has
    // to record it.
    QSignalSpy disconnected(conversation, &WebSocketConversation::disconnected);

    client->close(QWebSocketProtocol::CloseCodeGoingAway);

    ASSERT_TRUE(disconnected.wait(kSocketCeilingMs));
    // 1001 is the number behind CloseCodeGoingAway.
    EXPECT_EQ(conversation->closeCode(), 1001);
}

} // namespace

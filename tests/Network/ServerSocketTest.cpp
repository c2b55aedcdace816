/*
 * Takes ServerSocket through opening, exchange and end, against a full WebSocket server or against
 * a raw peer that writes frames by hand or stays silent. SocketProbe records the signals of one
 * socket, so a test can compare the whole run of states and the order of failed() and closed().
 * The fixture holds the server's side of the latest connection in conversation, which stays null
 * until a handshake succeeds. The last two tests check the error frame and the base64 message
 * without a connection.
 */
#include "Services/Network/ServerSocket.h"

#include "LogCapture.h"
#include "RawWebSocketPeer.h"
#include "TestServer.h"
#include "WebSocketConversation.h"

#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using SocketErrorKind = ServerSocketError::Kind;
using SocketState = ServerSocket::State;

// Upper limit for a wait, not a delay: each wait ends as soon as its condition holds, so a passing
// test does not spend this time.
constexpr int kSocketCeilingMs = 15000;
constexpr auto kEchoPath = "/ws/echo";
const QString kSocketToken = QStringLiteral("socket-token-7f3a");

// Everything one socket reports, in order.
struct SocketProbe
{
    // The handlers capture this, so a probe has to stay where it was constructed. Connecting here,
    // before open() can be called, means that the first state change is recorded as well.
    explicit SocketProbe(ServerSocket::Options options = {}) : socket(std::make_unique<ServerSocket>(options))
    {
        QObject::connect(socket.get(), &ServerSocket::stateChanged, [this](SocketState s) { states << s; });
        QObject::connect(socket.get(), &ServerSocket::opened, [this] { ++openedCount; });
        QObject::connect(socket.get(), &ServerSocket::textReceived, [this](const QString& t) { texts << t; });
        QObject::connect(socket.get(), &ServerSocket::binaryReceived,
                         [this](const QByteArray& b) { binaries << b; });
        QObject::connect(socket.get(), &ServerSocket::failed,
                         [this](const ServerSocketError& e) { failures << e; });
        QObject::connect(socket.get(), &ServerSocket::closed, [this] {
            ++closedCount;
            // Remembers how many failures were known when closed() arrived. A value of 1 proves
            // that failed() came first, which the final lists alone could not show.
            failuresAtClose = int(failures.size());
        });
    }

    bool waitForClosed()
    {
        return QTest::qWaitFor([this] { return closedCount > 0; }, kSocketCeilingMs);
    }
    bool waitForOpen()
    {
        // A close ends the wait too, so a failed attempt returns false at once instead of using up
        // the ceiling. The count then tells the two endings apart.
        return QTest::qWaitFor([this] { return openedCount > 0 || closedCount > 0; }, kSocketCeilingMs) &&
               openedCount == 1;
    }

    std::unique_ptr<ServerSocket> socket;
    QList<SocketState> states;
    int openedCount = 0;
    QStringList texts;
    QList<QByteArray> binaries;
    QList<ServerSocketError> failures;
    int closedCount = 0;
    // Stays -1 until closed() has been seen, which is different from a close without failures.
    int failuresAtClose = -1;
};

class ServerSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kSocketToken);
        // Runs when the server has accepted a connection to this path. The pointer is borrowed
        // from the server, and the next connection overwrites it.
        server.onWebSocket(QLatin1String(kEchoPath), [this](WebSocketConversation& c) { conversation = &c; });
    }

    QUrl url(const QString& suffix = {}) const
    {
        return QUrl(server.wsBaseUrl() + QLatin1String(kEchoPath) + suffix);
    }

    // Opens a probe's socket on the test server and waits until both ends are connected.
    bool openOnServer(SocketProbe& probe)
    {
        probe.socket->open(url(), kSocketToken);
        // The client's opened() and the server's handler may come in either order, so both are
        // awaited before a test uses conversation.
        return probe.waitForOpen() &&
               QTest::qWaitFor([this] { return conversation != nullptr; }, kSocketCeilingMs);
    }

    TestServer server;
    WebSocketConversation* conversation = nullptr;
};

} // namespace

TEST_F(ServerSocketTest, OffersTheTokenAsSubprotocolCarriesBothKindsAndClosesCleanly)
{
    SocketProbe probe;
    // Installed before open(), so that the log lines of the first state changes are captured.
    LogCapture logs("kestro.ServerSocket");
    EXPECT_FALSE(probe.socket->sendText(QStringLiteral("before open()"))) << "nothing waits before open()";
    probe.socket->open(url(QStringLiteral("?session=q-secret")), kSocketToken);
    // Still connecting at this point: the socket accepts both messages, holds them and sends them
    // once it is open, in this order and ahead of later ones.
    EXPECT_TRUE(probe.socket->sendText(QStringLiteral("first")));
    EXPECT_TRUE(probe.socket->sendJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("second")}}));
    ASSERT_TRUE(probe.waitForOpen());
    EXPECT_TRUE(probe.socket->sendBinary(QByteArray("\x00\x01\xff", 3)));
    // Two held messages and the binary one sent after opening make three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return conversation && conversation->messages().size() == 3; },
                                kSocketCeilingMs));

    // The token travels as the name of an offered subprotocol behind a fixed prefix, and the next
    // line makes sure it is not sent a second time as a header.
    EXPECT_EQ(conversation->subprotocol(), QStringLiteral("kestro.auth.") + kSocketToken);
    EXPECT_FALSE(conversation->handshake().headers.contains("authorization"));
    EXPECT_EQ(conversation->messages().at(0).text(), QStringLiteral("first"));
    EXPECT_EQ(conversation->messages().at(1).text(), QStringLiteral(R"({"type":"second"})"));
    EXPECT_TRUE(conversation->messages().at(2).binary);
    EXPECT_EQ(conversation->messages().at(2).payload, QByteArray("\x00\x01\xff", 3));

    conversation->sendText(QStringLiteral("привет"));
    conversation->sendBinary(QByteArray("\x02\x03", 2));
    // The text was sent first and messages keep their order, so once the binary one is here the
    // text must be here too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.binaries.size() == 1; }, kSocketCeilingMs));
    EXPECT_EQ(probe.texts, QStringList{QStringLiteral("привет")});
    EXPECT_EQ(probe.binaries.first(), QByteArray("\x02\x03", 2));

    probe.socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    EXPECT_FALSE(probe.socket->sendText(QStringLiteral("after close()")));
    ASSERT_TRUE(probe.waitForClosed());
    // The server's end sees the close on its own, so its close code may be read only after this
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !conversation->isConnected(); }, kSocketCeilingMs));

    EXPECT_EQ(conversation->closeCode(), 1001);
    EXPECT_EQ(conversation->messages().size(), 3) << "nothing is sent after close()";
    // Closing appears because the client ended an open connection. When the server ends it, the
    // socket goes straight from Open to Closed.
    EXPECT_EQ(probe.states, (QList<SocketState>{SocketState::Connecting, SocketState::Open,
                                                SocketState::Closing, SocketState::Closed}));
    EXPECT_TRUE(probe.failures.isEmpty());
    EXPECT_EQ(probe.openedCount, 1);
    EXPECT_EQ(probe.closedCount, 1);

    const QList<QString> lines = logs.messages();
    // Without the query: the logged address must match this exactly, although the socket was
    // opened with a session parameter.
    const QString address = server.wsBaseUrl() + QLatin1String(kEchoPath);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line == address + QStringLiteral(": connecting → open");
    })) << "every change is logged with the address";
    // Neither the token nor the value in the query may show in any line, not just in the one
    // matched above.
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(kSocketToken)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("q-secret"))) << line.toStdString();
    }
}

TEST_F(ServerSocketTest, AddressesItMayNotUseOrReachEndTheAttemptWithAKind)
{
    // A listening peer that never answers. The http: case points at its port, so an empty record
    // there proves that the address was refused before any contact.
    RawWebSocketPeer raw(RawWebSocketPeer::Handshake::Ignore);
    ASSERT_TRUE(raw.listen());
    struct Case
    {
        const char* name;
        QUrl url;
        QString token;
        SocketErrorKind kind;
    };
    // Two groups: badURL is decided from the address alone, handshakeFailed comes after an attempt
    // to connect. Plain ws is refused for other machines but accepted for the local test server.
    const std::vector<Case> cases = {
        {"plain ws to another machine", QUrl(QStringLiteral("ws://192.0.2.1:8788/ws/echo")), kSocketToken,
         SocketErrorKind::badURL},
        {"plain ws to a name that is not this machine", QUrl(QStringLiteral("ws://example.com/ws/echo")),
         kSocketToken, SocketErrorKind::badURL},
        {"not a WebSocket address",
         QUrl(raw.wsBaseUrl().replace(QStringLiteral("ws:"), QStringLiteral("http:"))), kSocketToken,
         SocketErrorKind::badURL},
        {"no address at all", QUrl(), kSocketToken, SocketErrorKind::badURL},
        {"token refused", url(), QStringLiteral("not-accepted"), SocketErrorKind::handshakeFailed},
        {"nothing listening", QUrl(QStringLiteral("ws://127.0.0.1:1/ws/echo")), kSocketToken,
         SocketErrorKind::handshakeFailed},
    };
    for (const Case& c : cases) {
        SocketProbe probe;
        probe.socket->open(c.url, c.token);
        // Even a refusal known at once is delivered from the event loop, so a caller never gets a
        // signal from inside its own open() call.
        EXPECT_TRUE(probe.failures.isEmpty()) << c.name << ": reported after open() returns";
        ASSERT_TRUE(probe.waitForClosed()) << c.name;
        ASSERT_EQ(probe.failures.size(), 1) << c.name;
        EXPECT_EQ(probe.failures.first().kind, c.kind)
            << c.name << ": " << probe.failures.first().text().toStdString();
        EXPECT_FALSE(probe.failures.first().detail.isEmpty()) << c.name;
        EXPECT_EQ(probe.failuresAtClose, 1) << c.name << ": closed() comes after failed()";
        // Neither Open nor Closing occurs: an attempt that never opened goes directly to Closed.
        EXPECT_EQ(probe.states, (QList<SocketState>{SocketState::Connecting, SocketState::Closed})) << c.name;
        EXPECT_FALSE(probe.socket->sendText(QStringLiteral("late"))) << c.name;
    }
    EXPECT_FALSE(raw.hasHandshake()) << "a refused address is never contacted";
    // The server did turn down one token, but the path handler never ran for it.
    EXPECT_EQ(conversation, nullptr);
}

// The bound is 64 KiB. A frame that announces more is refused from its header alone: the peer
// sends a few bytes of a frame claiming 1 GiB, and the socket ends without waiting for the rest.
TEST_F(ServerSocketTest, AMessageOverTheBoundEndsTheConnectionWithoutBeingRead)
{
    constexpr qint64 kBound = 64 * 1024;
    ServerSocket::Options options;
    options.maxMessageBytes = kBound;
    using Frame = RawWebSocketPeer;
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // Two such parts make 80 KiB. Each frame is below the bound of 64 KiB but the message is above
    // it, so the sum has to be checked across frames.
    const QByteArray part(40 * 1024, 'x');
    const std::vector<Case> cases = {
        {"one frame announcing 1 GiB", Frame::frameHeader(Frame::kBinary, 1ULL << 30) + QByteArray(16, 'x')},
        {"a text message of frames under the bound",
         Frame::frameHeader(Frame::kText, part.size(), false) + part +
             Frame::frameHeader(Frame::kContinuation, part.size(), true) + part},
        {"a binary frame one byte over",
         Frame::frameHeader(Frame::kBinary, kBound + 1) + QByteArray(kBound + 1, 'x')},
    };
    for (const Case& c : cases) {
        RawWebSocketPeer peer(RawWebSocketPeer::Handshake::Answer);
        ASSERT_TRUE(peer.listen());
        SocketProbe probe(options);
        probe.socket->open(QUrl(peer.wsBaseUrl() + QLatin1String(kEchoPath)), kSocketToken);
        ASSERT_TRUE(probe.waitForOpen()) << c.name;
        peer.write(c.bytes);
        ASSERT_TRUE(probe.waitForClosed()) << c.name;

        ASSERT_EQ(probe.failures.size(), 1) << c.name;
        const ServerSocketError& error = probe.failures.first();
        EXPECT_EQ(error.kind, SocketErrorKind::messageTooLarge)
            << c.name << ": " << error.text().toStdString();
        // 1009 is the protocol's code for a message that is too big. It is reported although the
        // client, not the peer, ended the connection.
        EXPECT_EQ(error.closeCode, 1009) << c.name;
        // No part of the oversized message reaches the receiver, not even the first frame, which
        // fitted.
        EXPECT_TRUE(probe.texts.isEmpty() && probe.binaries.isEmpty()) << c.name;
        EXPECT_EQ(probe.socket->state(), SocketState::Closed) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.isClientConnected(); }, kSocketCeilingMs)) << c.name;
    }

    // A message of exactly the bound is delivered whole.
    SocketProbe probe(options);
    ASSERT_TRUE(openOnServer(probe));
    // ASCII characters take one byte each in UTF-8, so 65,536 of them are exactly the bound on the
    // wire.
    const QString atTheBound(kBound, QLatin1Char('y'));
    conversation->sendText(atTheBound);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !probe.texts.isEmpty() || probe.closedCount > 0; }, kSocketCeilingMs));
    // value(0) gives an empty string when nothing arrived, so a refused message shows as a failed
    // comparison and not as an access outside the list.
    EXPECT_EQ(probe.texts.value(0), atTheBound);
    EXPECT_EQ(probe.socket->state(), SocketState::Open);
}

TEST_F(ServerSocketTest, TheServersEndOfTheConnectionKeepsItsCloseCode)
{
    // end is what the server does to the open connection. An empty detail means that the text is
    // not checked for that case.
    struct Case
    {
        const char* name;
        std::function<void(WebSocketConversation&)> end;
        SocketErrorKind kind;
        int closeCode;
        QString detail;
    };
    // A close by the server counts as a failure even with the normal code 1000. A given reason
    // becomes the detail; without one a sentence with the code is made. 1009 maps to
    // messageTooLarge, as it does when the client finds the excess itself. 1006 never travels in a
    // close frame: it stands for a connection that ended without one.
    const std::vector<Case> cases = {
        {"closed with a reason",
         [](WebSocketConversation& c) { c.close(1011, QStringLiteral("overloaded")); },
         SocketErrorKind::closedByServer, 1011, QStringLiteral("overloaded")},
        {"closed with an application code", [](WebSocketConversation& c) { c.close(4001); },
         SocketErrorKind::closedByServer, 4001, QStringLiteral("The connection was closed (code 4001).")},
        {"closed normally", [](WebSocketConversation& c) { c.close(1000); }, SocketErrorKind::closedByServer,
         1000, QStringLiteral("The connection was closed (code 1000).")},
        {"the server refuses a message of ours",
         [](WebSocketConversation& c) { c.close(1009); },
         SocketErrorKind::messageTooLarge,
         1009,
         {}},
        {"cut without a close frame",
         [](WebSocketConversation& c) { c.drop(); },
         SocketErrorKind::connectionLost,
         1006,
         {}},
    };
    for (const Case& c : cases) {
        // Otherwise openOnServer() would find the previous case's pointer and return before this
        // connection has reached the server.
        conversation = nullptr;
        SocketProbe probe;
        ASSERT_TRUE(openOnServer(probe)) << c.name;
        c.end(*conversation);
        ASSERT_TRUE(probe.waitForClosed()) << c.name;
        ASSERT_EQ(probe.failures.size(), 1) << c.name;
        const ServerSocketError& error = probe.failures.first();
        EXPECT_EQ(error.kind, c.kind) << c.name << ": " << error.text().toStdString();
        EXPECT_EQ(error.closeCode, c.closeCode) << c.name;
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(error.detail, c.detail) << c.name;
        }
        EXPECT_EQ(probe.states,
                  (QList<SocketState>{SocketState::Connecting, SocketState::Open, SocketState::Closed}))
            << c.name;
    }
}

TEST_F(ServerSocketTest, CloseEndsAnAttemptInFlightAndNothingIsSent)
{
    RawWebSocketPeer peer(RawWebSocketPeer::Handshake::Ignore);
    ASSERT_TRUE(peer.listen());
    const QUrl address(peer.wsBaseUrl() + QLatin1String(kEchoPath));

    // Closed while the handshake waits for an answer that never comes.
    SocketProbe waiting;
    waiting.socket->open(address, kSocketToken);
    waiting.socket->sendText(QStringLiteral("queued"));
    // Makes sure that the client has sent its handshake and is waiting for the answer, the moment
    // this half of the test is about.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.hasHandshake(); }, kSocketCeilingMs));
    waiting.socket->close();
    // State and signal differ in time: state() changes inside close(), closed() follows from the
    // event loop, as failures do after open().
    EXPECT_EQ(waiting.socket->state(), SocketState::Closed) << "at once";
    EXPECT_EQ(waiting.closedCount, 0) << "closed() comes from the event loop";
    ASSERT_TRUE(waiting.waitForClosed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.isClientConnected(); }, kSocketCeilingMs));
    // The socket had accepted "queued" for later sending, but it never opened, so the text must
    // not follow the handshake.
    EXPECT_EQ(peer.bytesAfterHandshake(), 0) << "what was queued is dropped";
    EXPECT_FALSE(waiting.socket->sendText(QStringLiteral("late")));

    // Closed right after open(), before the connection exists.
    SocketProbe early;
    early.socket->open(address, kSocketToken);
    // No event loop turn lies between the two calls, so close() meets an attempt that has hardly
    // begun. It still owes the caller one closed().
    early.socket->close();
    ASSERT_TRUE(early.waitForClosed());

    for (const SocketProbe* probe : {&waiting, &early}) {
        // Ending an attempt on request is not an error, so failed() stays silent.
        EXPECT_TRUE(probe->failures.isEmpty());
        EXPECT_EQ(probe->openedCount, 0);
        EXPECT_EQ(probe->closedCount, 1);
        EXPECT_EQ(probe->states, (QList<SocketState>{SocketState::Connecting, SocketState::Closed}));
    }
}

TEST_F(ServerSocketTest, APeerThatFallsSilentTimesOut)
{
    struct Case
    {
        const char* name;
        RawWebSocketPeer::Handshake handshake;
        ServerSocket::Options options;
    };
    // Each options object shortens one kind of wait and leaves the other at its default, so the
    // case shows which timeout ended the connection.
    ServerSocket::Options handshakeBound;
    handshakeBound.handshakeTimeoutMs = 200;
    ServerSocket::Options liveness;
    // Six intervals of 50 ms fit into the 300 ms allowed for silence, so several pings go
    // unanswered before the socket gives up.
    liveness.keepAliveMs = 50;
    liveness.livenessTimeoutMs = 300;
    // The second peer completes the handshake and then says nothing more, so that socket does open
    // before it times out.
    const std::vector<Case> cases = {
        {"no answer to the handshake", RawWebSocketPeer::Handshake::Ignore, handshakeBound},
        {"no answer to pings", RawWebSocketPeer::Handshake::Answer, liveness},
    };
    for (const Case& c : cases) {
        RawWebSocketPeer peer(c.handshake);
        ASSERT_TRUE(peer.listen());
        SocketProbe probe(c.options);
        probe.socket->open(QUrl(peer.wsBaseUrl() + QLatin1String(kEchoPath)), kSocketToken);
        ASSERT_TRUE(probe.waitForClosed()) << c.name;
        ASSERT_EQ(probe.failures.size(), 1) << c.name;
        EXPECT_EQ(probe.failures.first().kind, SocketErrorKind::timedOut) << c.name;
        // Timing out must also release the connection, not only report the error.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.isClientConnected(); }, kSocketCeilingMs)) << c.name;
    }
}

TEST(ServerSocketErrorFrame, KeepsTheServersCodeNextToItsMessage)
{
    struct Case
    {
        const char* frame;
        QString code;
        QString message;
    };
    // The fallback stands in when a field is missing or is not a string, like the number 7 and
    // null. An empty string is a value the server did send, so it is kept and not replaced.
    const std::vector<Case> cases = {
        {R"({"type":"error","code":"QUOTA_EXCEEDED","message":"Лимит исчерпан"})",
         QStringLiteral("QUOTA_EXCEEDED"), QStringLiteral("Лимит исчерпан")},
        {R"({"type":"error"})", QStringLiteral("FALLBACK"), QStringLiteral("fallback message")},
        {R"({"type":"error","code":7,"message":null})", QStringLiteral("FALLBACK"),
         QStringLiteral("fallback message")},
        {R"({"type":"error","code":"","message":""})", QString(), QString()},
    };
    for (const Case& c : cases) {
        const QJsonObject frame = QJsonDocument::fromJson(c.frame).object();
        const ServerSocketError error = ServerSocketError::fromErrorFrame(frame, QStringLiteral("FALLBACK"),
                                                                          QStringLiteral("fallback message"));
        // Compares with an error built directly from the expected parts, so both ways of making
        // one must give equal objects.
        EXPECT_EQ(error, ServerSocketError::serverError(c.code, c.message)) << c.frame;
        EXPECT_EQ(error.kind, SocketErrorKind::serverError) << c.frame;
    }
    EXPECT_EQ(ServerSocketError::serverError(QStringLiteral("QUOTA"), QStringLiteral("Лимит")).text(),
              QStringLiteral("serverError(QUOTA, \"Лимит\")"));
}

TEST(ServerSocketFrames, Base64MessageCarriesTheBytesWhole)
{
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: 3 bytes, a space and 6 letters make 10.
    const QByteArray bytes("\x00\xff\x10 binary", 10);
    const QJsonObject frame =
        QJsonDocument::fromJson(ServerSocket::base64Message(QLatin1StringView("audio_chunk"), bytes).toUtf8())
            .object();
    EXPECT_EQ(frame.value(QLatin1String("type")).toString(), QStringLiteral("audio_chunk"));
    // With this option a character outside the alphabet yields an empty result instead of being
    // skipped, so a damaged encoding cannot pass unnoticed.
    EXPECT_EQ(QByteArray::fromBase64(frame.value(QLatin1String("data")).toString().toLatin1(),
                                     QByteArray::AbortOnBase64DecodingErrors),
              bytes);
    // The bytes 1, 2, 3 regroup into the six-bit values 0, 16, 8, 3, which are A, Q, I, D.
    // Comparing the whole string also fixes the key order, type before data; a QJsonObject would
    // write its keys sorted, with data first.
    EXPECT_EQ(ServerSocket::base64Message(QLatin1StringView("audio_chunk"), QByteArray("\x01\x02\x03", 3)),
              QStringLiteral(R"({"type":"audio_chunk","data":"AQID"})"));
}

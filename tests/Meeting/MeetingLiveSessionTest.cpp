/*
 * Runs the live session against a scripted peer on a local server and checks both the events it
 * reports and the messages the peer records. A test usually writes a script, builds the fixture,
 * starts the session, waits for Ready, sends chunks and finishes. The session works through the Qt
 * event loop, so the tests wait by running that loop rather than by sleeping. Where something must
 * not happen, they wait for a fixed time first and then look at the peer. Two tests cover the
 * message format alone, without a connection.
 */
#include "Services/Meeting/MeetingLiveSession.h"
#include "CapturePeer.h"
#include "Services/Meeting/MeetingCaptureProtocol.h"
#include "TestServer.h"
#include "WebSocketConversation.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The server accepts this token alone; a fixture given another one, or none, gets no connection
// until `currentToken` is changed.
const QString kToken = QStringLiteral("capture-token");

QCoro::Task<std::optional<QString>> tokenTask(std::optional<QString> token)
{
    co_return token;
}

// Joins server, peer and session, and keeps the reported events in order of arrival.
struct LiveSessionFixture
{
    explicit LiveSessionFixture(CapturePeer::Script script = {}, std::optional<QString> token = kToken)
    {
        EXPECT_TRUE(server.start());
        server.acceptToken(kToken);
        peer.setScript(std::move(script));
        // The token callback reads `currentToken` when it is called, so a test can change the
        // answer between two connection attempts.
        session = std::make_unique<MeetingLiveSession>(
            QStringLiteral("mic"), server.wsBaseUrl(), [this] { return tokenTask(currentToken); },
            [this](const MeetingLiveEvent& event) { events.append(event); });
        currentToken = std::move(token);
    }

    // Counts Ready events since the fixture was made, so `waitForReady(2)` means that a second
    // connection has become ready, not that the first still is.
    bool waitForReady(int count = 1)
    {
        return QTest::qWaitFor([&] { return readyCount() >= count; }, 10000);
    }
    int readyCount() const
    {
        return int(std::count_if(events.begin(), events.end(), [](const MeetingLiveEvent& e) {
            return e.kind == MeetingLiveEvent::Kind::Ready;
        }));
    }
    QStringList texts() const
    {
        QStringList result;
        for (const auto& event : events) {
            if (event.kind == MeetingLiveEvent::Kind::Text) {
                result.append(event.text);
            }
        }
        return result;
    }
    // Runs the event loop until the coroutine ends, so network traffic and events go on being
    // handled during the call.
    std::optional<QString> finish() { return QCoro::waitFor(session->finish()); }

    TestServer server;
    CapturePeer peer{server};
    std::optional<QString> currentToken;
    QList<MeetingLiveEvent> events;
    // Declared last and so destroyed first, while the token and the event list its callbacks use
    // still exist.
    std::unique_ptr<MeetingLiveSession> session;
};

// 3200 bytes are 1600 sixteen-bit samples, 100 ms at 16 kHz. The fill letter shows which chunks
// arrived and in what order.
QByteArray chunk(char fill)
{
    return QByteArray(3200, fill);
}

} // namespace

TEST(MeetingCaptureProtocol, WritesTheClientMessages)
{
    // Comparing parsed objects makes the order of the keys irrelevant. A null title counts as
    // empty, and the language is "auto" although no argument names it.
    EXPECT_EQ(
        QJsonDocument::fromJson(
            MeetingCaptureProtocol::captureStart(QStringLiteral("mic"), QString(), std::nullopt).toUtf8())
            .object(),
        QJsonObject({{QStringLiteral("type"), QStringLiteral("capture_start")},
                     {QStringLiteral("language"), QStringLiteral("auto")},
                     {QStringLiteral("channel"), QStringLiteral("mic")}}))
        << "an empty title and no reference are left out";
    const auto withBoth = QJsonDocument::fromJson(
                              MeetingCaptureProtocol::captureStart(
                                  QStringLiteral("system"), QStringLiteral("Планёрка"), QStringLiteral("r1"))
                                  .toUtf8())
                              .object();
    EXPECT_EQ(withBoth.value(QLatin1String("title")).toString(), QStringLiteral("Планёрка"));
    EXPECT_EQ(withBoth.value(QLatin1String("public_ref")).toString(), QStringLiteral("r1"));
    // The audio travels as Base64 inside JSON: the bytes 1, 2, 3 become "AQID".
    EXPECT_EQ(MeetingCaptureProtocol::audioChunk(QByteArray("\x01\x02\x03", 3)),
              QStringLiteral(R"({"type":"audio_chunk","data":"AQID"})"));
    EXPECT_EQ(MeetingCaptureProtocol::captureEnd(), QStringLiteral(R"({"type":"capture_end"})"));
}

TEST(MeetingCaptureProtocol, ReadsTheServerMessages)
{
    using Type = MeetingCaptureProtocol::ServerMessage::Type;
    // No message comes back for a missing or non-string reference, for text that is not JSON, for
    // an array in place of an object, or for an unknown type.
    EXPECT_FALSE(MeetingCaptureProtocol::parse(QStringLiteral(R"({"type":"capture_ready"})")));
    EXPECT_FALSE(MeetingCaptureProtocol::parse(QStringLiteral(R"({"type":"capture_ready","public_ref":5})")));
    EXPECT_FALSE(MeetingCaptureProtocol::parse(QStringLiteral("not json")));
    EXPECT_FALSE(MeetingCaptureProtocol::parse(QStringLiteral(R"(["capture_complete"])")));
    EXPECT_FALSE(MeetingCaptureProtocol::parse(QStringLiteral(R"({"type":"pong"})")));
    // An error without details is still an error: the code falls back to "ERROR" and the message
    // is empty.
    const auto error = MeetingCaptureProtocol::parse(QStringLiteral(R"({"type":"error"})"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->type, Type::Error);
    EXPECT_EQ(error->code, QStringLiteral("ERROR"));
    EXPECT_EQ(error->message, QString());
    // A partial transcript without text is also accepted, with its value unset, so callers must
    // check the value before using it.
    const auto partial = MeetingCaptureProtocol::parse(QStringLiteral(R"({"type":"transcript_partial"})"));
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->value);
}

TEST(MeetingLiveSession, StreamsAudioOnlyWhileReadyAndEndsWithTheHandshake)
{
    CapturePeer::Script script;
    // The number is the count of chunks after which the peer sends the text. The second text
    // repeats the first, because a transcript message holds the connection's whole text so far,
    // not an addition.
    script.transcriptsAfterChunks = {{1, QStringLiteral("Первая фраза.")},
                                     {2, QStringLiteral("Первая фраза. Вторая.")}};
    LiveSessionFixture f(script);
    f.session->send(chunk('a')); // before start: dropped
    f.session->start(QString(), std::nullopt);
    ASSERT_TRUE(f.waitForReady());
    EXPECT_EQ(f.events.first().publicRef, QStringLiteral("ref-1"));
    f.session->send(chunk('b'));
    f.session->send(chunk('c'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.texts().size() == 2; }, 10000));
    EXPECT_EQ(f.texts(),
              QStringList({QStringLiteral("Первая фраза."), QStringLiteral("Первая фраза. Вторая.")}));

    // Nothing is awaited between this chunk and the finish, so it shows that audio already sent
    // goes out ahead of "capture_end".
    f.session->send(chunk('d'));
    EXPECT_EQ(f.finish(), QStringLiteral("ref-1"));
    const std::optional<QString> again = f.finish();
    EXPECT_EQ(again, QStringLiteral("ref-1")) << "a second finish gives the same";
    f.session->send(chunk('e')); // after finish: dropped
    // Gives a wrongly sent chunk time to arrive before the message list is compared.
    QTest::qWait(100);

    ASSERT_EQ(f.peer.connections().size(), 1);
    const auto& connection = f.peer.connections().first();
    // The token is carried in the WebSocket subprotocol header, behind a fixed prefix.
    EXPECT_EQ(connection.conversation->handshake().headers.value("sec-websocket-protocol"),
              QByteArray("kestro.auth.") + kToken.toUtf8());
    EXPECT_EQ(connection.channel, QStringLiteral("mic"));
    EXPECT_EQ(connection.language, QStringLiteral("auto"));
    EXPECT_FALSE(connection.title);
    EXPECT_FALSE(connection.publicRef);
    EXPECT_EQ(connection.messageTypes,
              QStringList({QStringLiteral("capture_start"), QStringLiteral("audio_chunk"),
                           QStringLiteral("audio_chunk"), QStringLiteral("audio_chunk"),
                           QStringLiteral("capture_end")}));
    EXPECT_EQ(connection.audio, chunk('b') + chunk('c') + chunk('d'));
    // 1000 is the WebSocket code for a normal closure. It is polled because the close may reach
    // the peer after `finish` has returned.
    QTRY_COMPARE_WITH_TIMEOUT(connection.conversation->closeCode(), 1000, 5000);
}

TEST(MeetingLiveSession, ReconnectsWithTheReferenceAndCarriesTheTranscript)
{
    CapturePeer::Script script;
    // The script applies to both connections: the peer sends "Раз." after the first chunk of
    // either one.
    script.transcriptsAfterChunks = {{1, QStringLiteral("Раз.")}};
    script.dropAfterChunks = 2;
    LiveSessionFixture f(script);
    f.session->start(QStringLiteral("Планёрка"), std::nullopt);
    ASSERT_TRUE(f.waitForReady());
    f.session->send(chunk('a'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.texts().size() == 1; }, 10000));
    // The second chunk makes the peer drop the connection, and the session then has to connect
    // again by itself.
    f.session->send(chunk('a'));
    ASSERT_TRUE(f.waitForReady(2));
    f.session->send(chunk('b'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.texts().size() == 2; }, 10000));
    // The new connection's transcript starts from nothing, so the session puts the earlier text in
    // front of it, separated by a blank line.
    EXPECT_EQ(f.texts().last(), QStringLiteral("Раз.\n\nРаз."));
    ASSERT_EQ(f.peer.connections().size(), 2);
    // The reference received on the first connection is sent on the second, so that the server can
    // continue the same meeting.
    EXPECT_EQ(f.peer.connections()[1].publicRef, QStringLiteral("ref-1"));
    EXPECT_EQ(f.peer.connections()[1].title, QStringLiteral("Планёрка"));
    EXPECT_EQ(f.finish(), QStringLiteral("ref-1"));
}

TEST(MeetingLiveSession, NotFoundStopsReconnecting)
{
    CapturePeer::Script script;
    // The error follows the first chunk and the drop follows the second, which lets the test look
    // at the connection in between.
    script.errorAfterChunks =
        std::pair{1, std::pair{QStringLiteral("NOT_FOUND"), QStringLiteral("no meeting")}};
    script.dropAfterChunks = 2;
    LiveSessionFixture f(script);
    f.session->start(std::nullopt, QStringLiteral("old"));
    ASSERT_TRUE(f.waitForReady());
    f.session->send(chunk('a'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.events.size() == 2; }, 10000));
    EXPECT_EQ(f.events[1].kind, MeetingLiveEvent::Kind::Error);
    EXPECT_EQ(f.events[1].code, QStringLiteral("NOT_FOUND"));
    EXPECT_EQ(f.events[1].message, QStringLiteral("no meeting"));
    EXPECT_TRUE(f.peer.connections().first().conversation->isConnected())
        << "the client keeps the connection";
    // Audio still flows after the error; this chunk is the second one and triggers the drop.
    f.session->send(chunk('b'));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !f.peer.connections().first().conversation->isConnected(); }, 10000));
    // One second more than the retry delay, so a reconnection would have shown up by now.
    QTest::qWait(MeetingLiveSession::kRetryDelayMs + 1000);
    EXPECT_EQ(f.peer.connections().size(), 1);
    EXPECT_EQ(f.finish(), QStringLiteral("old"));
}

TEST(MeetingLiveSession, FinishWaitsAtMostFiveSecondsForTheConfirmation)
{
    CapturePeer::Script script;
    script.completeOnEnd = false;
    LiveSessionFixture f(script);
    f.session->start(std::nullopt, std::nullopt);
    ASSERT_TRUE(f.waitForReady());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(f.finish(), QStringLiteral("ref-1"));
    // The 100 ms of slack allow for a timer that fires slightly early.
    EXPECT_GE(timer.elapsed(), MeetingLiveSession::kFinishTimeoutMs - 100);
    // The end message did go out; only the peer's answer is missing.
    EXPECT_TRUE(f.peer.connections().first().ended);
    const std::optional<QString> again = f.finish();
    EXPECT_EQ(again, QStringLiteral("ref-1")) << "a second finish answers at once";
}

TEST(MeetingLiveSession, FinishWhileNotReadySendsNothingAndReturnsTheGivenReference)
{
    CapturePeer::Script script;
    script.sendReady = false;
    LiveSessionFixture f(script);
    f.session->start(std::nullopt, QStringLiteral("given"));
    // Once "capture_start" has arrived the socket is open but Ready has not come. In this state a
    // chunk is dropped, and finishing closes the connection without "capture_end".
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.peer.connections().size() == 1 && !f.peer.connections().first().messageTypes.isEmpty();
        },
        10000));
    f.session->send(chunk('a'));
    EXPECT_EQ(f.finish(), QStringLiteral("given"));
    QTest::qWait(100);
    EXPECT_EQ(f.peer.connections().first().messageTypes, QStringList({QStringLiteral("capture_start")}));
    QTRY_COMPARE_WITH_TIMEOUT(f.peer.connections().first().conversation->closeCode(), 1000, 5000);
}

TEST(MeetingLiveSession, WithoutATokenItAsksAgainAndFinishEndsTheAttempts)
{
    LiveSessionFixture f({}, std::nullopt);
    f.session->start(std::nullopt, std::nullopt);
    QTest::qWait(200);
    // The first attempt has had 200 ms to find no token; the session must ask again by itself to
    // see this one.
    f.currentToken = kToken;
    ASSERT_TRUE(f.waitForReady());
    EXPECT_EQ(f.peer.connections().size(), 1);
    f.finish();

    LiveSessionFixture never({}, std::nullopt);
    never.session->start(std::nullopt, std::nullopt);
    EXPECT_EQ(never.finish(), std::nullopt);
    // A token is now available, so a retry still pending after the finish would lead to a
    // connection within the wait below.
    never.currentToken = kToken;
    QTest::qWait(MeetingLiveSession::kRetryDelayMs + 500);
    EXPECT_TRUE(never.peer.connections().isEmpty());
}

TEST(MeetingLiveSession, ARefusedTokenIsRetried)
{
    LiveSessionFixture f({}, QStringLiteral("wrong"));
    f.session->start(std::nullopt, std::nullopt);
    QTest::qWait(500);
    // The peer lists no connection for a refused token, so the list stays empty until the token is
    // right.
    EXPECT_TRUE(f.peer.connections().isEmpty());
    f.currentToken = kToken;
    ASSERT_TRUE(f.waitForReady());
    f.finish();
}

TEST(MeetingLiveSession, APlainAddressOfAnotherMachineIsRefused)
{
    // Declared before the session, so the list outlives the callback that refers to it.
    QList<MeetingLiveEvent> events;
    MeetingLiveSession session(
        QStringLiteral("mic"), QStringLiteral("ws://example.com"), [] { return tokenTask(kToken); },
        [&](const MeetingLiveEvent& event) { events.append(event); });
    session.start(std::nullopt, std::nullopt);
    QTest::qWait(300);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(QCoro::waitFor(session.finish()), std::nullopt);
}

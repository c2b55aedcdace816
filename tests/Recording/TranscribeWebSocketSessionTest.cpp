/*
 * Runs real transcription sessions against a test server whose peer records the messages each
 * connection sends. The fixture's callback appends every event to a shared list; a test spins the
 * Qt event loop until the event or count it needs is there, then compares the whole sequence. The
 * cases cover opening, failing to open, losing the connection, unexpected frames and the two ways
 * a session closes itself. Both sides run asynchronously, so what the client reports and what the
 * peer has received are waited for separately.
 */
#include "Services/Recording/TranscribeWebSocketSession.h"

#include "Platform/Fake/FakeSpeechOutput.h"
#include "Services/Recording/RecordingStartSound.h"
#include "TestServer.h"
#include "TranscribePeer.h"
#include "WebSocketConversation.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Event = TranscribeWebSocketEvent;
using Kind = TranscribeWebSocketEvent::Kind;

// An upper bound, not a delay: each wait returns as soon as its condition holds.
constexpr int kSocketCeilingMs = 15000;
const QString kSocketToken = QStringLiteral("ws-token-1");

class TranscribeWebSocketSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kSocketToken);
    }

    // The sound pointer is read when this is called, so a test that wants the chime sets it first.
    // The callback writes into the fixture, which therefore has to outlive the session.
    std::unique_ptr<TranscribeWebSocketSession> makeSession(const QString& base)
    {
        return std::make_unique<TranscribeWebSocketSession>(base, sound, [this](const Event& event) {
            events << event;
            // The play count is taken at the moment of the event, since a count read at the end
            // could not tell whether the chime came before or after it. Without a sound the entry
            // is -1.
            soundPlaysAtEvent << (sound ? sound->playCount() : -1);
        });
    }

    // An event that is already in the list satisfies the wait at once, so tests that open several
    // sessions clear the list before each.
    bool waitForEvent(Kind kind)
    {
        return QTest::qWaitFor([&] { return hasEvent(kind); }, kSocketCeilingMs);
    }

    bool hasEvent(Kind kind) const
    {
        return std::any_of(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; });
    }

    QList<Kind> kinds() const
    {
        QList<Kind> result;
        for (const Event& event : events) {
            result << event.kind;
        }
        return result;
    }

    // Gives the newest connection, or null while the peer has none. The tests dereference it only
    // after the session has been reported ready or closed.
    WebSocketConversation* conversation() const
    {
        return peer.sessions().isEmpty() ? nullptr : peer.sessions().constLast().conversation;
    }

    TestServer server;
    // Built from the server, so it must be declared after it; members are also destroyed in
    // reverse order, the peer first.
    TranscribePeer peer{server};
    QList<Event> events;
    QList<int> soundPlaysAtEvent;
    // Not owned. Null means a session without a chime.
    RecordingStartSound* sound = nullptr;
};

} // namespace

TEST_F(TranscribeWebSocketSessionTest, OffersTheTokenStartsTheSessionAndPlaysTheChimeBeforeReady)
{
    FakeSpeechOutput chimeOutput;
    RecordingStartSound chime(chimeOutput);
    // The chime and its output are declared before the session, so they are destroyed after it and
    // the pointer stays valid for the session's whole life.
    sound = &chime;
    auto session = makeSession(server.wsBaseUrl());
    EXPECT_FALSE(session->canSendAudio());

    session->start(kSocketToken, QStringLiteral("ru"));
    // Audio is accepted as soon as start() has returned. The first chunk is given before the ready
    // event has been waited for, the second after it.
    EXPECT_TRUE(session->canSendAudio());
    session->sendPCMChunk(QByteArray("\x01\x02\x03\x04", 4));
    ASSERT_TRUE(waitForEvent(Kind::SessionReady));
    session->sendPCMChunk(QByteArray("\x05\x06", 2));
    // The ready event says nothing about the second chunk having arrived, so the peer's own count
    // is awaited. value(0) yields a default session while the list is empty, where at(0) would
    // assert.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.sessions().value(0).chunkCount == 2; }, kSocketCeilingMs));

    const TranscribePeer::Session& received = peer.sessions().at(0);
    // The token travels as part of the WebSocket subprotocol, and no authorization header may
    // carry it as well.
    EXPECT_EQ(conversation()->subprotocol(), QStringLiteral("kestro.auth.") + kSocketToken);
    EXPECT_FALSE(conversation()->handshake().headers.contains("authorization"));
    EXPECT_EQ(received.language, QStringLiteral("ru"));
    EXPECT_EQ(received.messageTypes, (QStringList{"start_session", "audio_chunk", "audio_chunk"}));
    // Four bytes from before the ready event, then two from after it: nothing was lost or
    // reordered.
    EXPECT_EQ(received.audio, QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::HandshakeComplete, Kind::SessionReady}));
    // No play yet at HandshakeComplete and one at SessionReady, so the chime starts between the
    // two events.
    EXPECT_EQ(soundPlaysAtEvent, (QList<int>{0, 1}));
}

TEST_F(TranscribeWebSocketSessionTest, FailuresToOpenArriveAsStartSessionSendFailed)
{
    // This address works, but the server accepts only the fixture's token, so the first row fails
    // on the token and the others on their address.
    const QString refusedBase = server.wsBaseUrl();
    const std::vector<std::pair<const char*, QString>> cases = {
        {"token refused", refusedBase},
        {"nothing listening", QStringLiteral("ws://127.0.0.1:1")},
        {"not a WebSocket URL", QStringLiteral("http://127.0.0.1:1")},
        {"plain ws to a remote host", QStringLiteral("ws://192.0.2.1:8788")},
        {"no URL at all", QString()},
    };
    for (const auto& [name, base] : cases) {
        // The list is shared by all rows: an old failure left in it would end the next wait at
        // once and make the count 2.
        events.clear();
        auto session = makeSession(base);
        session->start(QStringLiteral("not-accepted"));
        ASSERT_TRUE(waitForEvent(Kind::StartSessionSendFailed)) << name;
        EXPECT_EQ(events.size(), 1) << name;
        EXPECT_FALSE(events.first().text.isEmpty()) << name;
        EXPECT_FALSE(session->canSendAudio()) << name;
        QSignalSpy closed(session.get(), &TranscribeWebSocketSession::closed);
        // The session may have closed before the spy was attached. isClosed() covers that case,
        // where waiting for the signal alone would run into the ceiling.
        EXPECT_TRUE(session->isClosed() || closed.wait(kSocketCeilingMs)) << name;
    }
    EXPECT_TRUE(peer.sessions().isEmpty());
}

TEST_F(TranscribeWebSocketSessionTest, LosingTheConnectionMidStreamIsATransportFailure)
{
    struct Case
    {
        const char* name;
        // Acts on the server's end of the connection. An abrupt drop and a proper close frame with
        // a status code must look the same to the client.
        std::function<void(WebSocketConversation&)> cut;
    };
    const std::vector<Case> cases = {
        {"dropped", [](WebSocketConversation& c) { c.drop(); }},
        {"closed by the server",
         [](WebSocketConversation& c) { c.close(1011, QStringLiteral("overloaded")); }},
    };
    for (const Case& c : cases) {
        events.clear();
        auto session = makeSession(server.wsBaseUrl());
        session->start(kSocketToken);
        ASSERT_TRUE(waitForEvent(Kind::SessionReady)) << c.name;
        c.cut(*conversation());
        ASSERT_TRUE(waitForEvent(Kind::TransportFailed)) << c.name;
        EXPECT_EQ(kinds(), (QList<Kind>{Kind::HandshakeComplete, Kind::SessionReady, Kind::TransportFailed}))
            << c.name;
        EXPECT_FALSE(session->canSendAudio()) << c.name;
    }
}

TEST_F(TranscribeWebSocketSessionTest, ServerErrorsKeepTheSessionOpenAndOddFramesAreIgnored)
{
    auto session = makeSession(server.wsBaseUrl());
    session->start(kSocketToken);
    ASSERT_TRUE(waitForEvent(Kind::SessionReady));
    // From here on the name means the conversation and hides the fixture's TestServer, which
    // makeSession() above still needed.
    WebSocketConversation& server = *conversation();

    server.sendText(QStringLiteral(R"({"type":"error"})"));
    server.sendText(QStringLiteral("{}"));
    server.sendText(QStringLiteral("[]"));
    server.sendText(QStringLiteral("not json"));
    server.sendText(QStringLiteral(R"({"type":7})"));
    server.sendText(QStringLiteral(R"({"type":"stats","n":1})"));
    server.sendText(QStringLiteral(R"({"type":"transcript","text":"   "})"));
    // Binary frames are read as UTF-8 JSON just like text ones: these bytes are ignored, while the
    // transcript in the next frame counts.
    server.sendBinary(QByteArray("\xff\xfe\x00{", 4));
    server.sendBinary(QStringLiteral(R"({"type":"transcript","text":" привет "})").toUtf8());
    server.sendText(QStringLiteral(R"({"type":"error","code":"QUOTA","message":"Лимит"})"));
    server.sendText(QStringLiteral(R"({"type":"transcript","text":"привет мир"})"));
    // Two opening events plus four from the eleven frames: the bare error, the binary transcript,
    // the QUOTA error and the last transcript. An ignored frame that produced an event would shift
    // the positions checked below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 6; }, kSocketCeilingMs));

    EXPECT_EQ(events.at(2), Event::serverError("UNKNOWN", "Unknown error"));
    EXPECT_EQ(events.at(3), Event::of(Kind::Transcript, QStringLiteral(" привет ")));
    EXPECT_EQ(events.at(4), Event::serverError("QUOTA", QStringLiteral("Лимит")));
    EXPECT_EQ(events.at(5), Event::of(Kind::Transcript, QStringLiteral("привет мир")));
    EXPECT_TRUE(session->canSendAudio());
}

TEST_F(TranscribeWebSocketSessionTest, SessionCompleteClosesWithGoingAway)
{
    auto session = makeSession(server.wsBaseUrl());
    QSignalSpy closed(session.get(), &TranscribeWebSocketSession::closed);
    session->start(kSocketToken);
    ASSERT_TRUE(waitForEvent(Kind::SessionReady));

    conversation()->sendText(QStringLiteral(R"({"type":"session_complete"})"));
    // Sent right behind the completion, this transcript must no longer become an event.
    conversation()->sendText(QStringLiteral(R"({"type":"transcript","text":"late"})"));
    ASSERT_TRUE(closed.wait(kSocketCeilingMs));
    // closed() reports the client's side only; the close code is read once the server's side has
    // seen the end too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !conversation()->isConnected(); }, kSocketCeilingMs));

    EXPECT_EQ(kinds(), (QList<Kind>{Kind::HandshakeComplete, Kind::SessionReady, Kind::SessionComplete}));
    EXPECT_EQ(conversation()->closeCode(), 1001);
    EXPECT_FALSE(session->canSendAudio());
}

// Audio and the end given before the socket is open follow "start_session" in order; the close
// comes after the end, with 1001, and closed() reports it.
TEST_F(TranscribeWebSocketSessionTest, EndSessionIsWrittenBeforeTheDelayedClose)
{
    TranscribePeer::Script script;
    // With completion on end switched off in the peer, the close has to come from the session
    // itself.
    script.completeOnEnd = false;
    peer.setScript(script);
    auto session = makeSession(server.wsBaseUrl());
    QSignalSpy closed(session.get(), &TranscribeWebSocketSession::closed);

    // Before start() both calls have no effect: no event appears, the bytes 01 00 never reach the
    // peer, and the early end does not stop the later start.
    session->endSessionThenClose();
    session->sendPCMChunk(QByteArray("\x01\x00", 2));
    EXPECT_TRUE(events.isEmpty());
    session->start(kSocketToken);
    session->sendPCMChunk(QByteArray("\x02\x00", 2));
    session->endSessionThenClose();
    ASSERT_TRUE(closed.wait(kSocketCeilingMs));

    const TranscribePeer::Session& received = peer.sessions().at(0);
    EXPECT_EQ(received.messageTypes, (QStringList{"start_session", "audio_chunk", "end_session"}));
    EXPECT_EQ(received.audio, QByteArray("\x02\x00", 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !conversation()->isConnected(); }, kSocketCeilingMs));
    EXPECT_EQ(conversation()->closeCode(), 1001);
    // After the close neither call adds a message, so the count stays at three.
    session->sendPCMChunk(QByteArray("\x03\x00", 2));
    session->endSessionThenClose();
    EXPECT_EQ(peer.sessions().at(0).messageTypes.size(), 3);
}

/*
 * Checks AssistantClient's side of the WebSocket conversation against a scripted local peer: the
 * handshake, the frames it sends, how it reads replies, and how a connection ends and comes back.
 * A test scripts the peer, starts a client and either waits for a reply or sends events, then
 * inspects the messages the peer recorded for each connection. Frames the client passes on as
 * commands gather in the fixture. The tests also pin down the states: Connected after the
 * handshake, Idle after a failed or lost connection, Off after close().
 */
#include "Services/VoiceLayer/AssistantClient.h"

#include "Core/Base/PauseFor.h"

#include "AssistantPeer.h"
#include "TestServer.h"
#include "WebSocketConversation.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Only a failing test waits this long, because qWaitFor returns as soon as its condition holds.
constexpr int kAssistantCeilingMs = 15000;
const QString kAssistantToken = QStringLiteral("assistant-token-51c2");
const QStringList kActions = {QStringLiteral("open_app"), QStringLiteral("open_url")};

bool waitForAssistant(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kAssistantCeilingMs);
}

// The token is taken by value so that the coroutine keeps its own copy across the pause; a
// reference could outlive the caller's string. With no delay it completes without suspending.
QCoro::Task<std::optional<QString>> tokenAfter(int delayMs, QString token)
{
    if (delayMs > 0)
        co_await pauseFor(std::chrono::milliseconds(delayMs));
    co_return token;
}

class AssistantClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kAssistantToken);
    }

    // Returns a client that is not started, so a test can set its script first and choose when the
    // connection begins. The delay holds back the token, and with it the opening of the socket.
    std::unique_ptr<AssistantClient> makeClient(AssistantClient::Options options = {}, int tokenDelayMs = 0)
    {
        auto client = std::make_unique<AssistantClient>(
            server.wsBaseUrl(), [tokenDelayMs] { return tokenAfter(tokenDelayMs, kAssistantToken); },
            [] { return QStringLiteral("ru"); }, kActions, options);
        // Connected before start(), so no command can slip past. The lambda writes to the fixture,
        // which outlives the clients because tests keep them as locals.
        QObject::connect(client.get(), &AssistantClient::command,
                         [this](const QJsonObject& command) { commands.append(command); });
        return client;
    }

    // Sends a fixed focus and window text and no agent session, for tests that look only at the
    // reply or at the order of messages.
    AssistantReply ask(AssistantClient& client, const QString& text)
    {
        return QCoro::waitFor(
            client.utterance(text, QJsonObject{{QStringLiteral("context_key"), QStringLiteral("default")}},
                             std::nullopt, QStringLiteral("окно")));
    }

    TestServer server;
    AssistantPeer peer{server};
    // Shared by all clients a test makes, so a test that loops must clear it between rounds.
    QList<QJsonObject> commands;
};

TEST_F(AssistantClientTest, HelloGoesFirstAndTheUtteranceFollowsReady)
{
    auto client = makeClient();
    client->start();
    // Asked straight after start(), with no wait for the connection: the client has to hold the
    // utterance back until the peer says it is ready.
    const auto reply = ask(*client, QStringLiteral("Привет"));

    EXPECT_EQ(reply.kind, AssistantReply::Kind::speak);
    EXPECT_EQ(reply.text, QStringLiteral("Ответ: Привет"));
    EXPECT_FALSE(reply.id.isEmpty());
    ASSERT_EQ(peer.connections().size(), 1);
    const auto& connection = peer.connections().first();
    // The token travels in the WebSocket subprotocol, behind a fixed prefix.
    EXPECT_EQ(connection.conversation->subprotocol(), QStringLiteral("kestro.auth.") + kAssistantToken);
    ASSERT_EQ(connection.types(), (QStringList{QStringLiteral("hello"), QStringLiteral("utterance")}));
    const auto hello = connection.messages.first();
    EXPECT_EQ(hello.value(QLatin1String("session_id")).toString(), client->sessionID());
    // Equal to its own upper-case form, so the id holds no lower-case letters.
    EXPECT_EQ(client->sessionID(), client->sessionID().toUpper());
    EXPECT_FALSE(hello.contains(QLatin1String("ts")));
    EXPECT_EQ(hello.value(QLatin1String("language")).toString(), QStringLiteral("ru"));
    // The identity server's client id, which the server knows this client by, and a version.
    const QJsonObject identity = hello.value(QLatin1String("client")).toObject();
    EXPECT_EQ(identity.value(QLatin1String("app")).toString(), QStringLiteral("kestro-macos"));
    EXPECT_FALSE(identity.value(QLatin1String("version")).toString().isEmpty());
    EXPECT_EQ(hello.value(QLatin1String("capabilities")).toObject().value(QLatin1String("actions")).toArray(),
              QJsonArray::fromStringList(kActions));
    const auto utterance = connection.messages.last();
    EXPECT_EQ(utterance.value(QLatin1String("text")).toString(), QStringLiteral("Привет"));
    // The utterance carries a UTC time, while hello above carries none.
    EXPECT_TRUE(utterance.value(QLatin1String("ts")).toString().endsWith(QLatin1Char('Z')));
    // A session of nullopt leaves the member out altogether instead of sending null.
    EXPECT_FALSE(utterance.contains(QLatin1String("agent_session")));
    EXPECT_EQ(client->state(), AssistantClient::State::Connected);
}

TEST_F(AssistantClientTest, RepliesAreReadLeniently)
{
    struct Case
    {
        const char* name;
        QList<QJsonObject> frames;
        AssistantReply::Kind kind;
        QString text;
        // Compared only for confirmations; the 30 in the other rows has no effect.
        qint64 expiresIn;
        // Whether the frame is also emitted as a command. A notice does both: it ends the wait
        // with a silent reply and still reaches the owner.
        bool reachesCommands;
    };
    // An undefined value stands for a frame with no expires_in member at all, as opposed to one
    // with an unusable value.
    const auto confirm = [](QJsonValue expires) {
        QJsonObject frame{{QStringLiteral("type"), QStringLiteral("ask_confirm")},
                          {QStringLiteral("confirm_id"), QStringLiteral("c1")},
                          {QStringLiteral("speech"), QStringLiteral("Удалить?")}};
        if (!expires.isUndefined())
            frame.insert(QStringLiteral("expires_in"), expires);
        return frame;
    };
    // Only a whole number is taken as the time limit: 45 gives 45, while 2.5, the text "45" and a
    // missing member all give 30. In confirmations the question sits in speech and text stays
    // empty. The error row has a number where a text code is usual and must still end the wait.
    const QList<Case> cases = {
        {"speak without text",
         {QJsonObject{{QStringLiteral("type"), QStringLiteral("speak")}}},
         AssistantReply::Kind::speak,
         QString(),
         30,
         false},
        {"confirm, integral", {confirm(45)}, AssistantReply::Kind::confirm, QString(), 45, false},
        {"confirm, fractional", {confirm(2.5)}, AssistantReply::Kind::confirm, QString(), 30, false},
        {"confirm, text",
         {confirm(QStringLiteral("45"))},
         AssistantReply::Kind::confirm,
         QString(),
         30,
         false},
        {"confirm, absent",
         {confirm(QJsonValue::Undefined)},
         AssistantReply::Kind::confirm,
         QString(),
         30,
         false},
        {"notice",
         {QJsonObject{{QStringLiteral("type"), QStringLiteral("notice")}}},
         AssistantReply::Kind::silent,
         QString(),
         30,
         true},
        {"error",
         {QJsonObject{{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("code"), 7}}},
         AssistantReply::Kind::unavailable,
         QString(),
         30,
         false},
        {"another type is a command, then no reply",
         {QJsonObject{{QStringLiteral("type"), QStringLiteral("silence")}}},
         AssistantReply::Kind::unavailable,
         QString(),
         30,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        commands.clear();
        AssistantPeer::Script script;
        script.answer = [frames = c.frames](const QJsonObject&) { return frames; };
        peer.setDefaultScript(script);
        AssistantClient::Options options;
        // Needed for the last case: "silence" is passed on as a command and does not end the wait,
        // so only this timeout turns it into unavailable. The default would make that row slower.
        options.replyTimeoutMs = 300;
        auto client = makeClient(options);
        client->start();
        const auto reply = ask(*client, QStringLiteral("вопрос"));
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.text, c.text);
        if (c.kind == AssistantReply::Kind::confirm) {
            EXPECT_EQ(reply.id, QStringLiteral("c1"));
            EXPECT_EQ(reply.speech, QStringLiteral("Удалить?"));
            EXPECT_EQ(reply.expiresIn, c.expiresIn);
        }
        EXPECT_EQ(!commands.isEmpty(), c.reachesCommands);
        client->close();
    }
}

// The peer either answers hello with an error or does not answer at all; the caller must see the
// same result in both cases.
TEST_F(AssistantClientTest, AFailedHandshakeAnswersUnavailableAndDropsTheSocket)
{
    for (const auto hello : {AssistantPeer::Script::Hello::Error, AssistantPeer::Script::Hello::Silent}) {
        SCOPED_TRACE(int(hello));
        AssistantPeer::Script script;
        script.hello = hello;
        peer.setDefaultScript(script);
        AssistantClient::Options options;
        // Ends the wait for a peer that stays silent after hello.
        options.readyTimeoutMs = 300;
        auto client = makeClient(options);
        client->start();
        EXPECT_EQ(ask(*client, QStringLiteral("вопрос")).kind, AssistantReply::Kind::unavailable);
        // last(), because the peer keeps the connections of earlier rounds.
        auto* conversation = peer.connections().last().conversation;
        ASSERT_TRUE(waitForAssistant([&] { return !conversation->isConnected(); }));
        // 1001 is the WebSocket code for "going away". It sets an abandoned handshake apart from
        // close(), which ends with 1000.
        EXPECT_EQ(conversation->closeCode(), 1001);
        // The waiting utterance must not be sent on a connection that never became ready.
        EXPECT_EQ(peer.connections().last().types(), QStringList{QStringLiteral("hello")});
        // Idle and not Off, as the client was not closed.
        EXPECT_EQ(client->state(), AssistantClient::State::Idle);
    }
}

TEST_F(AssistantClientTest, CloseEndsAnAttemptInFlightAndNothingIsSentAfterwards)
{
    // The token takes 200 ms, so close() below arrives while the attempt still waits for it and
    // before any socket exists.
    auto client = makeClient({}, 200);
    client->start();
    // A QCoro task starts running when it is called, so the utterance is already waiting when
    // close() comes, although its result is read only later.
    auto pending = client->utterance(QStringLiteral("вопрос"), {}, std::nullopt, {});
    client->close();
    EXPECT_EQ(QCoro::waitFor(std::move(pending)).kind, AssistantReply::Kind::unavailable);
    // After close() these must neither send anything nor bring the connection back, although an
    // event on an idle client does reconnect.
    client->speechDone(QStringLiteral("r1"));
    client->activity(true, false);
    client->cancelConfirm();
    // Long enough for the delayed token to arrive. That nothing happens can only be shown by
    // waiting out the time, not by a condition.
    QTest::qWait(500);
    EXPECT_TRUE(peer.connections().isEmpty());
    EXPECT_EQ(client->state(), AssistantClient::State::Off);
}

TEST_F(AssistantClientTest, CloseEndsAWaitingUtteranceAndClosesNormally)
{
    AssistantPeer::Script script;
    // No frames in answer, so the utterance stays pending until close() ends it.
    script.answer = [](const QJsonObject&) { return QList<QJsonObject>{}; };
    peer.setDefaultScript(script);
    auto client = makeClient();
    client->start();
    auto pending = client->utterance(QStringLiteral("вопрос"), {}, std::nullopt, {});
    // Two messages are hello and the utterance. Waiting for both makes sure that close() hits a
    // client waiting for its reply, not one still connecting.
    ASSERT_TRUE(waitForAssistant(
        [&] { return !peer.connections().isEmpty() && peer.connections()[0].messages.size() == 2; }));
    client->close();
    EXPECT_EQ(QCoro::waitFor(std::move(pending)).kind, AssistantReply::Kind::unavailable);
    auto* conversation = peer.connections()[0].conversation;
    ASSERT_TRUE(waitForAssistant([&] { return !conversation->isConnected(); }));
    EXPECT_EQ(conversation->closeCode(), 1000);
}

TEST_F(AssistantClientTest, ALostConnectionComesBackOnDemandWithTheSameSessionAndItsSessions)
{
    auto client = makeClient();
    client->start();
    const QJsonArray live{QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")},
                                      {QStringLiteral("project"), QStringLiteral("kestro")}}};
    // The client remembers this list, because a new connection has to be told it again.
    client->sessions(live);
    ASSERT_TRUE(waitForAssistant(
        [&] { return !peer.connections().isEmpty() && peer.connections()[0].messages.size() == 2; }));
    const QString session = client->sessionID();
    peer.drop(0);
    // Losing the connection leaves the client idle; it does nothing more until there is something
    // to send.
    ASSERT_TRUE(waitForAssistant([&] { return client->state() == AssistantClient::State::Idle; }));

    // This event alone triggers the reconnection. The expected three messages are hello, the
    // remembered sessions and then the event, so the server knows the sessions before it hears of
    // activity.
    client->activity(false, true);
    ASSERT_TRUE(waitForAssistant(
        [&] { return peer.connections().size() == 2 && peer.connections()[1].messages.size() == 3; }));
    const auto& second = peer.connections()[1];
    EXPECT_EQ(second.types(),
              (QStringList{QStringLiteral("hello"), QStringLiteral("sessions"), QStringLiteral("activity")}));
    EXPECT_EQ(second.messages[0].value(QLatin1String("session_id")).toString(), session);
    const auto resent = second.messages[1];
    EXPECT_EQ(resent.value(QLatin1String("sessions")).toArray(), live);
    EXPECT_FALSE(resent.contains(QLatin1String("ts")));
    // The content is the same but the message is new, so it gets an id of its own.
    EXPECT_NE(resent.value(QLatin1String("id")),
              peer.connections()[0].messages[1].value(QLatin1String("id")));

    // An explicit start() opens a third connection and begins a new session, unlike the
    // reconnection above, which kept the old id.
    client->start();
    ASSERT_TRUE(waitForAssistant([&] { return peer.connections().size() == 3; }));
    EXPECT_NE(client->sessionID(), session);
}

TEST_F(AssistantClientTest, EventsAndResultsCarryExactlyTheirMembers)
{
    auto client = makeClient();
    client->start();
    ASSERT_TRUE(waitForAssistant([&] { return client->state() == AssistantClient::State::Connected; }));
    // Even with nothing known, agent_session_id is sent as null, while the other four members are
    // left out.
    client->focus(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    client->cancelConfirm();
    client->actionResult(QStringLiteral("r9"), false, std::nullopt, QStringLiteral("NOT_FOUND"), std::nullopt,
                         std::nullopt);
    client->speechDone(QStringLiteral("r1"));
    // Hello and the four messages sent above make five.
    ASSERT_TRUE(waitForAssistant([&] { return peer.connections()[0].messages.size() == 5; }));
    const auto& connection = peer.connections()[0];

    const auto focus = connection.ofType(QStringLiteral("focus")).value(0);
    // keys() comes back sorted, so the expected lists are alphabetical. Comparing whole lists also
    // catches a member too many, not just one missing.
    EXPECT_EQ(QStringList(focus.keys()),
              (QStringList{QStringLiteral("agent_session_id"), QStringLiteral("id"), QStringLiteral("ts"),
                           QStringLiteral("type")}));
    EXPECT_TRUE(focus.value(QLatin1String("agent_session_id")).isNull());
    const auto control = connection.ofType(QStringLiteral("control")).value(0);
    EXPECT_FALSE(control.contains(QLatin1String("ts")));
    EXPECT_EQ(control.value(QLatin1String("action")).toString(), QStringLiteral("cancel_confirm"));
    const auto result = connection.ofType(QStringLiteral("action_result")).value(0);
    EXPECT_EQ(QStringList(result.keys()),
              (QStringList{QStringLiteral("error"), QStringLiteral("id"), QStringLiteral("ok"),
                           QStringLiteral("reply_to"), QStringLiteral("ts"), QStringLiteral("type")}));
    const auto done = connection.ofType(QStringLiteral("speech_done")).value(0);
    EXPECT_EQ(done.value(QLatin1String("reply_to")).toString(), QStringLiteral("r1"));
    // The default of true makes a missing member fail the check: interrupted must be there and be
    // false.
    EXPECT_FALSE(done.value(QLatin1String("interrupted")).toBool(true));
}

TEST_F(AssistantClientTest, CommandsReachTheOwnerAndJunkIsIgnored)
{
    auto client = makeClient();
    client->start();
    ASSERT_TRUE(waitForAssistant([&] { return client->state() == AssistantClient::State::Connected; }));
    auto* conversation = peer.connections()[0].conversation;
    conversation->sendText(QStringLiteral("[1,2]"));
    conversation->sendText(QStringLiteral("не JSON"));
    conversation->sendBinary(QByteArray("\x01\x02", 2));
    // No utterance is waiting, so this error belongs to nobody. It must neither become a command
    // nor end the connection, unlike an error in answer to hello.
    conversation->sendJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("error")}});
    // Goes last on purpose: a WebSocket keeps the order of messages, so once this command arrives
    // the junk before it has been handled, and a count of one shows that none of it got through.
    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("silence")}});
    ASSERT_TRUE(waitForAssistant([&] { return commands.size() == 1; }));
    EXPECT_EQ(commands[0].value(QLatin1String("type")).toString(), QStringLiteral("silence"));
    EXPECT_EQ(client->state(), AssistantClient::State::Connected);
}

} // namespace

/*
 * Tests the chat about a meeting: asking, waiting, clearing and voting. A call to ask adds the
 * question and marks the meeting as typing at once, then appends the answer and lifts the mark
 * when the server replies. The tests use that gap, holding the task of a delayed answer while they
 * act on the same chat and awaiting it afterwards. Chats are kept by meeting id.
 */
#include "SecretaryStoreFixture.h"

namespace {

using namespace SecretaryStoreSuite;

TEST_F(SecretaryStoreTest, AQuestionCarriesItsHistoryAndOneAskedWhileWaitingIsDropped)
{
    m_peer->addMeeting(record("a"));
    auto store = makeStore();
    ScriptedResponse slow =
        ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"answer", "Первый ответ"}}}});
    slow.delayMs = 300;
    // failNext scripts the next matching reply whatever its status; here it is a successful one
    // that comes late.
    m_peer->failNext("POST", ".*/a/ask", slow);
    server().clearRequests();

    // Not awaited yet: the task runs up to the request, so the trimmed question is already in the
    // chat while the answer is pending.
    auto first = store->ask(QStringLiteral("  О чём была встреча?\n"), QStringLiteral("a"));
    ASSERT_EQ(store->messages("a").size(), 1);
    EXPECT_EQ(store->messages("a").first().text, QStringLiteral("О чём была встреча?"));
    EXPECT_TRUE(store->typingIn().contains("a"));
    // The meeting is still typing, so this question leaves neither a message nor a request; the
    // single request counted below confirms it.
    QCoro::waitFor(store->ask(QStringLiteral("Ещё вопрос"), QStringLiteral("a")));
    EXPECT_EQ(store->messages("a").size(), 1);
    QCoro::waitFor(std::move(first));

    ASSERT_EQ(store->messages("a").size(), 2);
    EXPECT_EQ(store->messages("a").last().role, ChatMessage::Role::assistant);
    EXPECT_EQ(store->messages("a").last().text, QStringLiteral("Первый ответ"));
    EXPECT_FALSE(store->typingIn().contains("a"));
    ASSERT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().requests().first().jsonObject()->value("question").toString(),
              QStringLiteral("О чём была встреча?"));

    QCoro::waitFor(store->ask(QStringLiteral("Какие задачи и на ком?"), QStringLiteral("a")));
    ASSERT_EQ(server().requests().size(), 2);
    // History holds the earlier question and its answer, 2 entries; the new question travels only
    // in its own field.
    const QJsonArray history = server().requests().last().jsonObject()->value("history").toArray();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.at(0).toObject().value("role").toString(), QStringLiteral("user"));
    EXPECT_EQ(history.at(1).toObject().value("text").toString(), QStringLiteral("Первый ответ"));
    EXPECT_EQ(store->messages("a").last().text, QStringLiteral("Ответ: Какие задачи и на ком?"));

    // Nothing is left after trimming, so the chat stays at two exchanges, 4 messages, and no
    // request is sent.
    QCoro::waitFor(store->ask(QStringLiteral(" \n\t "), QStringLiteral("a")));
    EXPECT_EQ(store->messages("a").size(), 4);
    EXPECT_EQ(server().requests().size(), 2);
}

// A refused question is answered with the fallback text; a chat cleared while the answer is awaited
// keeps the waiting, and the late answer stands alone in it.
TEST_F(SecretaryStoreTest, ARefusedQuestionGetsTheFallbackAndAClearedChatTakesTheLateAnswerAlone)
{
    m_peer->addMeeting(record("a"));
    auto store = makeStore();
    m_peer->failNext("POST", ".*/a/ask", ScriptedResponse::json(500, QJsonObject{{"detail", "сбой"}}));
    QCoro::waitFor(store->ask(QStringLiteral("Что осталось без ответа?"), QStringLiteral("a")));
    ASSERT_EQ(store->messages("a").size(), 2);
    EXPECT_EQ(store->messages("a").last().text,
              QStringLiteral("Не удалось получить ответ. Попробуйте ещё раз."));

    ScriptedResponse slow =
        ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"answer", "Поздний ответ"}}}});
    // The delay leaves time to clear the chat before the answer arrives.
    slow.delayMs = 200;
    m_peer->failNext("POST", ".*/a/ask", slow);
    auto pending = store->ask(QStringLiteral("Кто отвечает за релиз?"), QStringLiteral("a"));
    store->clearChat("a");
    EXPECT_TRUE(store->messages("a").isEmpty());
    EXPECT_TRUE(store->typingIn().contains("a"));
    QCoro::waitFor(std::move(pending));
    ASSERT_EQ(store->messages("a").size(), 1);
    EXPECT_EQ(store->messages("a").first().text, QStringLiteral("Поздний ответ"));
    EXPECT_FALSE(store->typingIn().contains("a"));
}

// A vote toggles: the same vote again clears it, the other one replaces it; an unknown message or
// meeting changes nothing.
TEST_F(SecretaryStoreTest, VotesToggleOnOneAnswerOnly)
{
    m_peer->addMeeting(record("a"));
    auto store = makeStore();
    QCoro::waitFor(store->ask(QStringLiteral("Вопрос"), QStringLiteral("a")));
    const QUuid answer = store->messages("a").last().id;
    using Vote = ChatMessage::Vote;
    // Traced from no vote: up sets it, up again clears it, down sets down, and up replaces down
    // without an empty step between.
    const QList<std::pair<Vote, std::optional<Vote>>> steps = {
        {Vote::up, Vote::up}, {Vote::up, std::nullopt}, {Vote::down, Vote::down}, {Vote::up, Vote::up}};
    for (const auto& [vote, expected] : steps) {
        store->vote(vote, answer, "a");
        EXPECT_EQ(store->messages("a").last().vote, expected);
    }
    // The first message is the question, which the votes must not touch.
    EXPECT_EQ(store->messages("a").first().vote, std::nullopt);
    store->vote(Vote::down, QUuid::createUuid(), "a");
    // The answer's id is real but belongs to a, so looking it up under b must find nothing and
    // must not create an empty chat there.
    store->vote(Vote::down, answer, "b");
    EXPECT_EQ(store->messages("a").last().vote, Vote::up);
    EXPECT_FALSE(store->chats().contains("b"));
}

} // namespace

/*
 * Tests the cards of the open island: the steps of a request, the sessions with their tabs and
 * full list, and the short log of the conversation. Models are changed and the widgets are then
 * read back, so the tests cover the way from state to text, colour and visibility. Clicks go the
 * other way: they change the view or leave an entry in the recorded calls. Static functions such
 * as ConversationLog::rows are checked without any window.
 */
#include "Features/AgentIsland/IslandCards.h"
#include "Features/AgentIsland/IslandRows.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "IslandTestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace IslandTest;

TEST(StepsCard, MarksAndTextFollowThePhase)
{
    const struct
    {
        // Waiting and thinking share step 2; idle has -1, meaning that no step is current, and
        // takes the soft text colour.
        IslandPhase phase;
        int step;
        const char* text;
    } cases[] = {
        {IslandPhase::idle, -1, "Жду команду"},          {IslandPhase::listening, 0, "Слушаю команду"},
        {IslandPhase::sending, 1, "Отправляю в «api»"},  {IslandPhase::waiting, 2, "Читаю ответ среды"},
        {IslandPhase::thinking, 2, "Читаю ответ среды"}, {IslandPhase::speaking, 3, "Отвечаю голосом"},
        {IslandPhase::yourTurn, 4, "Ваш ход"},
    };
    // One card serves all rows, so each show() must fully replace what the previous phase left.
    StepsCard card;
    for (const auto& c : cases) {
        card.show(c.phase, FaceEmotion::idle, AgentIslandView::target(QStringLiteral("api")));
        EXPECT_EQ(card.shownStep(), c.step);
        EXPECT_EQ(card.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(card.textColor(), c.step < 0 ? IslandStyle::soft() : QColor(Qt::white));
    }
    // Without a target's name the text falls back to a general word for the agent.
    EXPECT_EQ(StepsCard::stepText(1, AgentIslandView::target(std::nullopt)),
              QStringLiteral("Отправляю агенту"));
}

TEST(SessionsCard, TabsCountsTheMoreButtonAndTheFullList)
{
    Island island;
    AgentIslandView& view = island.view;
    // Both turns belong to shop, which gives its tab the count 2 and leaves api at 0.
    island.model.setTurns(
        {VoiceLayerTurn::make(QStringLiteral("q"), QStringLiteral("a"), 0, QStringLiteral("shop")),
         VoiceLayerTurn::make(QStringLiteral("q2"), QStringLiteral("a2"), 0, QStringLiteral("shop"))});
    island.model.setFocusContextKey(QStringLiteral("shop"));
    // Four sessions, one more than the tabs can hold. The first is thinking and the third waits
    // for the user, as the statuses below show; the names of the first and third are equal
    // although their folders differ.
    island.context.setSessions({session("/w/shop", true, false, QStringLiteral("правлю тесты")),
                                session("/w/api"), session("/x/shop", false, true), session("/w/docs")});
    view.setHover(true);
    SessionsCard& card = view.sessionsCard();

    ASSERT_EQ(card.tabs().size(), 3);
    EXPECT_EQ(card.tabs()[0]->text(), QStringLiteral("shop"));
    EXPECT_TRUE(card.tabs()[0]->isCurrent());
    // The focus key is compared with the project's name, so it cannot tell /w/shop from /x/shop.
    EXPECT_TRUE(card.tabs()[2]->isCurrent()) << "two sessions of one project are both current";
    EXPECT_FALSE(card.tabs()[1]->isCurrent());
    EXPECT_EQ(card.tabs()[0]->count(), 2);
    EXPECT_EQ(card.tabs()[1]->count(), 0);
    EXPECT_EQ(card.tabs()[0]->dotColor(), IslandStyle::amber());
    ASSERT_NE(card.moreButton(), nullptr);
    EXPECT_EQ(card.moreButton()->text(), QStringLiteral("+1"));
    EXPECT_TRUE(card.log().isVisibleTo(&card));
    // The two turns make four lines, of which the last two are shown.
    EXPECT_EQ(card.log().shown().size(), 2);

    card.moreButton()->click();
    EXPECT_TRUE(view.showsAll());
    ASSERT_EQ(card.rows().size(), 4);
    EXPECT_FALSE(card.log().isVisibleTo(&card));
    EXPECT_EQ(card.moreButton()->text(), QStringLiteral("Свернуть"));
    EXPECT_EQ(card.rows()[0]->status(), QStringLiteral("думает"));
    EXPECT_EQ(card.rows()[2]->status(), QStringLiteral("ждёт вас"));
    EXPECT_EQ(card.rows()[3]->status(), QStringLiteral("свободна"));
    EXPECT_TRUE(card.rows()[2]->isCurrent());
    // The call carries the session's folder, so two sessions named shop still lead to different
    // places.
    card.rows()[1]->click();
    card.tabs()[2]->click();
    card.moreButton()->click();
    EXPECT_FALSE(view.showsAll());
    EXPECT_TRUE(card.log().isVisibleTo(&card));
    // Opening and folding the list stays inside the view and adds no call of its own.
    EXPECT_EQ(island.calls.log, (QStringList{QStringLiteral("go:/w/api"), QStringLiteral("go:/x/shop")}));

    // The card follows the context while it is open, and the button goes away as soon as nothing
    // is left to unfold.
    island.context.setSessions(island.context.sessions().mid(0, 3));
    EXPECT_EQ(card.moreButton(), nullptr) << "three sessions fit as tabs";
    island.context.setSessions({});
    EXPECT_TRUE(card.tabs().isEmpty());
    EXPECT_EQ(card.moreButton(), nullptr);
}

TEST(ConversationLog, ShowsTheLastTwoLinesAndHidesTheServicesOwnUserLines)
{
    const auto turn = [](const char* user, const char* assistant) {
        return VoiceLayerTurn::make(QString::fromUtf8(user), QString::fromUtf8(assistant));
    };
    using Row = ConversationLog::Row;
    const Row you{QStringLiteral("Вы"), {}, true};
    const auto agent = [](const char* text) {
        return Row{QStringLiteral("Агент"), QString::fromUtf8(text), false};
    };
    const auto mine = [&you](const char* text) { return Row{you.who, QString::fromUtf8(text), true}; };
    const struct
    {
        // User lines that begin with a long dash are dropped before the last two are taken. In the
        // third row, cutting first would leave only "сам"; dropping first lets "a" move up. An
        // empty answer still keeps its line.
        QList<VoiceLayerTurn> turns;
        QList<Row> expected;
    } cases[] = {
        {{turn("привет", "здравствуйте")}, {mine("привет"), agent("здравствуйте")}},
        {{turn("1", "a"), turn("2", "b")}, {mine("2"), agent("b")}},
        {{turn("1", "a"), turn("— агент —", "сам")}, {agent("a"), agent("сам")}},
        {{turn("—что угодно", "x")}, {agent("x")}},
        {{turn("q", "")}, {mine("q"), agent("")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConversationLog::rows(c.turns), c.expected);
    ConversationLog log;
    // With no turns at all the log holds a single agent line as a hint, so it is not empty.
    ASSERT_EQ(log.shown().size(), 1);
    EXPECT_EQ(log.shown()[0], agent("Здесь появится разговор с агентом в этом окне."));
}

TEST(SessionRow, CurrentOutranksHoverAndStatusPicksItsColour)
{
    SessionRow current(session("/w/a"), Qt::red, QStringLiteral("свободна"), true);
    SessionRow other(session("/w/b"), Qt::red, QStringLiteral("свободна"), false);
    current.show();
    other.show();
    // The enter events are sent by hand, so the result does not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&current, &enter);
    QApplication::sendEvent(&other, &enter);
    // This row is both current and hovered; 0.1 shows that the current look wins over the hover's
    // 0.06.
    EXPECT_DOUBLE_EQ(current.backgroundOpacity(), 0.1);
    EXPECT_DOUBLE_EQ(other.backgroundOpacity(), 0.06);
    EXPECT_EQ(SessionRow::statusColor(QStringLiteral("ждёт вас")), IslandStyle::lavenderLight());
    EXPECT_EQ(SessionRow::statusColor(QStringLiteral("думает")), IslandStyle::amber());
    // A status without a colour of its own gets the muted one.
    EXPECT_EQ(SessionRow::statusColor(QStringLiteral("что-то")), IslandStyle::off());
    int picked = 0;
    QObject::connect(&other, &QAbstractButton::clicked, [&picked] { ++picked; });
    // A click between the parts still picks the row.
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(other.width() - 2, other.height() / 2));
    EXPECT_EQ(picked, 1);
}

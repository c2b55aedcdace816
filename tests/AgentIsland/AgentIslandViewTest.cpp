#include "Features/AgentIsland/AgentIslandView.h"
#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/AgentIslandPanel.h"
#include "Features/AgentIsland/IslandCards.h"
#include "Features/AgentIsland/IslandFileChooser.h"
#include "Features/AgentIsland/IslandFiles.h"
#include "Features/AgentIsland/IslandIndicators.h"
#include "Features/AgentIsland/IslandRows.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "Features/AgentIsland/MemoryGraphModel.h"
#include "Features/AgentIsland/MemoryGraphView.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Services/CodingAgents/AgentSession.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct Calls
{
    QStringList log;
    QString sentText;
    QStringList sentFiles;
};

AgentIslandView::Actions recording(Calls& calls)
{
    AgentIslandView::Actions actions;
    actions.listenAgain = [&calls] { calls.log << QStringLiteral("listen"); };
    actions.send = [&calls](const QString& text, const QStringList& files) {
        calls.log << QStringLiteral("send");
        calls.sentText = text;
        calls.sentFiles = files;
    };
    actions.stop = [&calls](const QString& reason) { calls.log << QStringLiteral("stop:") + reason; };
    actions.cancelConfirm = [&calls] { calls.log << QStringLiteral("cancel"); };
    actions.dismissNotice = [&calls] { calls.log << QStringLiteral("dismiss"); };
    actions.goToSession = [&calls](const std::optional<QString>& cwd) {
        calls.log << QStringLiteral("go:") + cwd.value_or(QStringLiteral("-"));
    };
    return actions;
}

// Puts the model into the state the island draws as the phase.
void enter(VoiceLayerModel& model, IslandPhase phase)
{
    model.setPhase(VoiceLayerPhase::off);
    model.setHearing(false);
    model.setYourTurn(false);
    model.setSendingToAgent(false);
    model.setSpokenText({});
    switch (phase) {
    case IslandPhase::idle:
        model.setPhase(VoiceLayerPhase::listening);
        break;
    case IslandPhase::listening:
        model.setPhase(VoiceLayerPhase::listening);
        model.setHearing(true);
        break;
    case IslandPhase::sending:
        model.setPhase(VoiceLayerPhase::thinking);
        model.setSendingToAgent(true);
        break;
    case IslandPhase::thinking:
        model.setPhase(VoiceLayerPhase::thinking);
        break;
    case IslandPhase::speaking:
        model.setPhase(VoiceLayerPhase::speaking);
        model.setSpokenText(QStringLiteral("Готово, файл сохранён"));
        break;
    case IslandPhase::yourTurn:
        model.setPhase(VoiceLayerPhase::listening);
        model.setYourTurn(true);
        break;
    case IslandPhase::waiting:
        break;
    }
}

LiveAgentSession session(const QString& cwd, bool working = false, bool waiting = false,
                         const QString& last = {})
{
    LiveAgentSession session;
    session.id = cwd;
    session.cwd = cwd;
    session.project = agentProjectName(cwd);
    session.activity = waiting   ? AgentActivity::waitingForUser
                       : working ? AgentActivity::working
                                 : AgentActivity::idle;
    session.lastText = last;
    return session;
}

// An island with its model, context and recorded calls.
struct Island
{
    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    AgentIslandView view{model, context, recording(calls)};
};

IslandButton* buttonWithText(QWidget& root, const QString& text)
{
    for (IslandButton* b : root.findChildren<IslandButton*>()) {
        if (b->text() == text && b->isVisibleTo(&root))
            return b;
    }
    return nullptr;
}

bool ink(QColor c)
{
    return c.alpha() > 250 && c.red() < 8 && c.green() < 8 && c.blue() < 8;
}

} // namespace

TEST(AgentIslandView, EachPhaseRendersItsLookOnABlackBody)
{
    const struct
    {
        IslandPhase phase;
        bool caret;
        bool dim;
        Qt::TextElideMode elide;
    } cases[] = {
        {IslandPhase::idle, false, false, Qt::ElideRight},
        {IslandPhase::listening, true, false, Qt::ElideLeft},
        {IslandPhase::sending, false, true, Qt::ElideRight},
        {IslandPhase::thinking, false, true, Qt::ElideRight},
        {IslandPhase::speaking, true, false, Qt::ElideRight},
        {IslandPhase::yourTurn, false, false, Qt::ElideRight},
    };
    Island island;
    AgentIslandView& view = island.view;
    QList<QImage> renders;
    for (const auto& c : cases) {
        enter(island.model, c.phase);
        ASSERT_EQ(island.model.islandPhase(), c.phase);
        const bool quiet = c.phase == IslandPhase::idle;
        EXPECT_EQ(view.islandWidth(), quiet ? 300 : 440) << int(c.phase);
        EXPECT_EQ(view.width(), view.islandWidth() + 2 * AgentIslandView::earWidth);
        EXPECT_EQ(view.body(), quiet ? AgentIslandView::Body::none : AgentIslandView::Body::activity);
        EXPECT_EQ(view.activityText().isVisibleTo(&view), !quiet);
        EXPECT_EQ(view.activityText().text(), island.model.islandText());
        EXPECT_EQ(view.caret().isVisibleTo(&view), !quiet && c.caret) << int(c.phase);
        if (!quiet) {
            EXPECT_EQ(view.activityText().color(), c.dim ? IslandStyle::dim() : QColor(Qt::white))
                << int(c.phase);
            EXPECT_EQ(view.activityText().elideMode(), c.elide) << int(c.phase);
        }
        EXPECT_EQ(view.glyph().phase(), c.phase);

        const QImage image = view.grab().toImage();
        ASSERT_FALSE(image.isNull());
        const QRect body = view.bodyRect();
        // The square top corners of the body and the ears beside them are the island's ink; the
        // rounded bottom corners and the ears' outer bottoms are clear.
        EXPECT_TRUE(ink(image.pixelColor(body.left() + 1, 1))) << int(c.phase);
        EXPECT_TRUE(ink(image.pixelColor(body.right() - 1, 1))) << int(c.phase);
        EXPECT_TRUE(ink(image.pixelColor(body.left() - 2, 0))) << "left ear";
        EXPECT_LT(image.pixelColor(0, AgentIslandView::earWidth - 1).alpha(), 128)
            << "left ear's empty corner";
        EXPECT_LT(image.pixelColor(body.left(), body.bottom()).alpha(), 128) << int(c.phase);
        EXPECT_EQ(body.height(), quiet ? 32 : view.height()) << int(c.phase);
        renders << image;
    }
    for (qsizetype i = 1; i < renders.size(); ++i)
        EXPECT_NE(renders[i], renders[i - 1]) << "phase " << i << " draws like the one before";
}

TEST(AgentIslandView, LooksFollowOpenNoticeAndPhase)
{
    Island island;
    AgentIslandView& view = island.view;
    enter(island.model, IslandPhase::thinking);
    EXPECT_EQ(view.body(), AgentIslandView::Body::activity);

    AgentTurnRef turn{QStringLiteral("/home/u/api"), QStringLiteral("api")};
    island.model.setNotice(
        AgentNotice::make(turn, QStringLiteral("Тесты прошли"), QStringLiteral("агент закончил")));
    EXPECT_EQ(view.body(), AgentIslandView::Body::notice);
    EXPECT_EQ(view.islandWidth(), 440);
    EXPECT_FALSE(view.activityText().isVisibleTo(&view));
    EXPECT_EQ(view.noticeRow().headingText(), QStringLiteral("api · агент закончил"));
    EXPECT_EQ(view.noticeRow().text(), QStringLiteral("Тесты прошли"));

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setHover(true);
    EXPECT_EQ(view.body(), AgentIslandView::Body::open);
    EXPECT_EQ(view.islandWidth(), 700);
    // On screen the body grows to its new width rather than jumping there.
    EXPECT_TRUE(view.isMorphing());
    EXPECT_LT(view.shownWidth(), 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isMorphing(); }, 5000));
    EXPECT_EQ(view.shownWidth(), 700);
    EXPECT_EQ(view.bottomRadius(), 26);
    EXPECT_EQ(view.width(), 700 + 2 * AgentIslandView::shadowPad);
    EXPECT_FALSE(view.noticeRow().isVisibleTo(&view));
    EXPECT_TRUE(view.stepsCard().isVisibleTo(&view));
    EXPECT_TRUE(view.sessionsCard().isVisibleTo(&view));
    EXPECT_TRUE(view.input().isVisibleTo(&view));
    EXPECT_TRUE(view.footerHint().isVisibleTo(&view));
    EXPECT_EQ(view.stepsCard().width(), 210);
    EXPECT_EQ(view.stepsCard().height(), 160);
    EXPECT_EQ(view.sessionsCard().width(), 456);

    // Typed text keeps the island open after the pointer left, spaces alone too.
    view.input().setText(QStringLiteral("  "));
    view.setHover(false);
    EXPECT_TRUE(view.isOpen());
    view.input().clear();
    EXPECT_FALSE(view.isOpen());
    island.model.setNotice(std::nullopt);
    enter(island.model, IslandPhase::idle);
    EXPECT_EQ(view.islandWidth(), 300);
    EXPECT_EQ(view.bottomRadius(), 16);
}

TEST(AgentIslandView, ConfirmationOutranksNoticeAndButtonsReachTheVoiceLayer)
{
    Island island;
    AgentIslandView& view = island.view;
    enter(island.model, IslandPhase::thinking);

    AgentTurnRef turn{QStringLiteral("/home/u/shop"), QStringLiteral("shop")};
    island.model.setNotice(
        AgentNotice::make(turn, QStringLiteral("Тесты прошли"), QStringLiteral("агент закончил")));
    EXPECT_EQ(view.body(), AgentIslandView::Body::notice);
    EXPECT_TRUE(view.noticeRow().isVisibleTo(&view));

    island.model.setPendingConfirm(AssistantConfirm{QStringLiteral("c1"), QStringLiteral("Удалить ветку?")});
    EXPECT_EQ(view.body(), AgentIslandView::Body::confirm);
    EXPECT_EQ(view.confirmRow().speech(), QStringLiteral("Удалить ветку?"));
    EXPECT_TRUE(view.confirmRow().isVisibleTo(&view));
    EXPECT_FALSE(view.noticeRow().isVisibleTo(&view));
    EXPECT_EQ(buttonWithText(view, QStringLiteral("×")), nullptr) << "a confirmation has no close button";
    buttonWithText(view, QStringLiteral("Отмена"))->click();

    island.model.setPendingConfirm(std::nullopt);
    EXPECT_TRUE(view.noticeRow().isVisibleTo(&view)) << "the notice comes back";
    buttonWithText(view, QStringLiteral("Перейти"))->click();
    buttonWithText(view, QStringLiteral("×"))->click();
    island.model.setNotice(
        AgentNotice::make(AgentTurnRef{std::nullopt, QStringLiteral("x")}, QStringLiteral("t")));
    buttonWithText(view, QStringLiteral("Перейти"))->click();

    view.setHover(true);
    EXPECT_EQ(view.body(), AgentIslandView::Body::open);
    buttonWithText(view, QStringLiteral("Остановить агента"))->click();
    EXPECT_EQ(island.calls.log, (QStringList{QStringLiteral("cancel"), QStringLiteral("go:/home/u/shop"),
                                             QStringLiteral("dismiss"), QStringLiteral("go:-"),
                                             QStringLiteral("stop:остановили в чёлке")}));
}

TEST(AgentIslandView, RowsCutTheirTextsAsTheyShouldAndEmptyTitlesKeepTheSeparator)
{
    Island island;
    AgentIslandView& view = island.view;
    island.model.setNotice(AgentNotice::make(AgentTurnRef{QStringLiteral("/a/api"), QStringLiteral("api")},
                                             QString(QStringLiteral("длинный текст ")).repeated(20),
                                             QString()));
    EXPECT_EQ(view.noticeRow().headingText(), QStringLiteral("api · "));
    island.model.setPendingConfirm(AssistantConfirm{
        QStringLiteral("c"),
        QStringLiteral("один два три четыре пять шесть семь восемь девять десять ").repeated(8)});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QStringList lines = view.confirmRow().shownSpeech();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("…"))) << lines[1].toStdString();
}

TEST(AgentIslandView, PointerLeavingClosesOnlyAfterTheDelayAndResetsTheList)
{
    Island island;
    AgentIslandView& view = island.view;
    island.context.setSessions({session("/a/1"), session("/a/2"), session("/a/3"), session("/a/4")});
    view.hovered(true);
    EXPECT_TRUE(view.isOpen());
    view.flipShowAll();
    EXPECT_TRUE(view.showsAll());

    view.hovered(false);
    EXPECT_TRUE(view.isOpen()) << "the island waits before closing";
    view.hovered(true);
    QTest::qWait(AgentIslandView::collapseMs * 2);
    EXPECT_TRUE(view.isOpen()) << "coming back cancels the closing";
    EXPECT_TRUE(view.showsAll());

    view.hovered(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isOpen(); }, 5000));
    EXPECT_FALSE(view.showsAll());

    // With text typed the island stays open, yet the list resets all the same.
    view.hovered(true);
    view.flipShowAll();
    view.input().setText(QStringLiteral("x"));
    view.hovered(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.showsAll(); }, 5000));
    EXPECT_TRUE(view.isOpen());
}

TEST(AgentIslandView, TopRowShowsFocusMemoryAndOtherSessionsOnlyWhenOpen)
{
    Island island;
    AgentIslandView& view = island.view;
    island.context.setFocus(
        FocusInfo{42, QStringLiteral("Code"), QStringLiteral("code"), QStringLiteral("main.cpp")});
    QList<LiveAgentSession> sessions;
    for (int i = 0; i < 7; ++i)
        sessions << session(QStringLiteral("/w/p%1").arg(i), i == 0, i == 0);
    island.context.setSessions(sessions);

    EXPECT_FALSE(view.focusLabel().isVisibleTo(&view));
    EXPECT_FALSE(view.memoryToggle().isVisibleTo(&view));
    EXPECT_TRUE(view.sessionDots().isEmpty() || !view.sessionDots().first()->isVisibleTo(&view));

    view.setHover(true);
    EXPECT_TRUE(view.focusLabel().isVisibleTo(&view));
    EXPECT_EQ(view.focusLabel().text(), QStringLiteral("VS Code · main.cpp"));
    EXPECT_TRUE(view.memoryToggle().isVisibleTo(&view));
    EXPECT_EQ(view.memoryToggle().toolTip(), QStringLiteral("Память — заметки Kes"));
    ASSERT_EQ(view.sessionDots().size(), 3);
    EXPECT_EQ(view.sessionDots()[0]->color(), IslandStyle::lavenderLight()) << "waiting outranks working";
    EXPECT_EQ(view.sessionDots()[1]->color(), IslandStyle::off());
    ASSERT_NE(view.moreSessions(), nullptr);
    EXPECT_EQ(view.moreSessions()->text(), QStringLiteral("+4"));

    // The focused context's session is not among the others.
    island.model.setFocusContextKey(QStringLiteral("p0"));
    EXPECT_EQ(view.otherSessions().size(), 6);
    EXPECT_EQ(view.focusLabel().text(), QStringLiteral("VS Code · p0"));
    island.context.setSessions(sessions.mid(0, 4));
    EXPECT_EQ(view.sessionDots().size(), 3);
    EXPECT_EQ(view.moreSessions(), nullptr);
    island.context.setSessions(sessions.mid(0, 1));
    EXPECT_TRUE(view.otherSessions().isEmpty());

    QTest::mouseClick(&view.face(), Qt::LeftButton);
    EXPECT_EQ(island.calls.log, QStringList{QStringLiteral("listen")});
}

TEST(AgentIslandView, FocusLabelTargetAndFaceFollowTheirRules)
{
    const auto focus = [](const QString& app, std::optional<QString> title) {
        return std::optional(FocusInfo{1, app, std::nullopt, title});
    };
    const struct
    {
        std::optional<FocusInfo> focus;
        std::optional<QString> key;
        QString expected;
    } cases[] = {
        {std::nullopt, std::nullopt, QStringLiteral("Kestro")},
        {focus(QStringLiteral("Code"), std::nullopt), std::nullopt, QStringLiteral("VS Code")},
        {focus(QStringLiteral("kitty"), QStringLiteral("t")), QStringLiteral("kitty"),
         QStringLiteral("kitty · t")},
        {focus(QStringLiteral("Code"), QStringLiteral("x")), QStringLiteral("shop"),
         QStringLiteral("VS Code · shop")},
        {focus(QStringLiteral("a"), QStringLiteral("ёжик в тумане и другие сказки")), std::nullopt,
         QStringLiteral("a · ёжик в тумане и другие")},
        {focus(QStringLiteral("a"), QString()), std::nullopt, QStringLiteral("a")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgentIslandView::focusShort(c.focus, c.key), c.expected) << c.expected.toStdString();

    EXPECT_EQ(AgentIslandView::target(std::nullopt), QStringLiteral("агенту"));
    EXPECT_EQ(AgentIslandView::target(QStringLiteral("api")), QStringLiteral("в «api»"));
    EXPECT_EQ(AgentIslandView::target(QString()), QStringLiteral("в «»"));

    const std::pair<IslandPhase, FaceEmotion> faces[] = {
        {IslandPhase::idle, FaceEmotion::idle},         {IslandPhase::listening, FaceEmotion::listening},
        {IslandPhase::sending, FaceEmotion::idle},      {IslandPhase::waiting, FaceEmotion::thinking},
        {IslandPhase::thinking, FaceEmotion::thinking}, {IslandPhase::speaking, FaceEmotion::speaking},
        {IslandPhase::yourTurn, FaceEmotion::idle},
    };
    for (const auto& [phase, emotion] : faces) {
        EXPECT_EQ(AgentIslandView::emotionFor(phase, false), emotion) << int(phase);
        EXPECT_EQ(AgentIslandView::emotionFor(phase, true), FaceEmotion::surprised) << int(phase);
    }
    Island island;
    enter(island.model, IslandPhase::speaking);
    EXPECT_EQ(island.view.face().emotion(), FaceEmotion::speaking);
}

TEST(StepsCard, MarksAndTextFollowThePhase)
{
    const struct
    {
        IslandPhase phase;
        int step;
        const char* text;
    } cases[] = {
        {IslandPhase::idle, -1, "Жду команду"},          {IslandPhase::listening, 0, "Слушаю команду"},
        {IslandPhase::sending, 1, "Отправляю в «api»"},  {IslandPhase::waiting, 2, "Читаю ответ среды"},
        {IslandPhase::thinking, 2, "Читаю ответ среды"}, {IslandPhase::speaking, 3, "Отвечаю голосом"},
        {IslandPhase::yourTurn, 4, "Ваш ход"},
    };
    StepsCard card;
    for (const auto& c : cases) {
        card.show(c.phase, FaceEmotion::idle, AgentIslandView::target(QStringLiteral("api")));
        EXPECT_EQ(card.shownStep(), c.step);
        EXPECT_EQ(card.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(card.textColor(), c.step < 0 ? IslandStyle::soft() : QColor(Qt::white));
    }
    EXPECT_EQ(StepsCard::stepText(1, AgentIslandView::target(std::nullopt)),
              QStringLiteral("Отправляю агенту"));
}

TEST(SessionsCard, TabsCountsTheMoreButtonAndTheFullList)
{
    Island island;
    AgentIslandView& view = island.view;
    island.model.setTurns(
        {VoiceLayerTurn::make(QStringLiteral("q"), QStringLiteral("a"), 0, QStringLiteral("shop")),
         VoiceLayerTurn::make(QStringLiteral("q2"), QStringLiteral("a2"), 0, QStringLiteral("shop"))});
    island.model.setFocusContextKey(QStringLiteral("shop"));
    island.context.setSessions({session("/w/shop", true, false, QStringLiteral("правлю тесты")),
                                session("/w/api"), session("/x/shop", false, true), session("/w/docs")});
    view.setHover(true);
    SessionsCard& card = view.sessionsCard();

    ASSERT_EQ(card.tabs().size(), 3);
    EXPECT_EQ(card.tabs()[0]->text(), QStringLiteral("shop"));
    EXPECT_TRUE(card.tabs()[0]->isCurrent());
    EXPECT_TRUE(card.tabs()[2]->isCurrent()) << "two sessions of one project are both current";
    EXPECT_FALSE(card.tabs()[1]->isCurrent());
    EXPECT_EQ(card.tabs()[0]->count(), 2);
    EXPECT_EQ(card.tabs()[1]->count(), 0);
    EXPECT_EQ(card.tabs()[0]->dotColor(), IslandStyle::amber());
    ASSERT_NE(card.moreButton(), nullptr);
    EXPECT_EQ(card.moreButton()->text(), QStringLiteral("+1"));
    EXPECT_TRUE(card.log().isVisibleTo(&card));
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
    card.rows()[1]->click();
    card.tabs()[2]->click();
    card.moreButton()->click();
    EXPECT_FALSE(view.showsAll());
    EXPECT_TRUE(card.log().isVisibleTo(&card));
    EXPECT_EQ(island.calls.log, (QStringList{QStringLiteral("go:/w/api"), QStringLiteral("go:/x/shop")}));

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
    ASSERT_EQ(log.shown().size(), 1);
    EXPECT_EQ(log.shown()[0], agent("Здесь появится разговор с агентом в этом окне."));
}

TEST(SessionRow, CurrentOutranksHoverAndStatusPicksItsColour)
{
    SessionRow current(session("/w/a"), Qt::red, QStringLiteral("свободна"), true);
    SessionRow other(session("/w/b"), Qt::red, QStringLiteral("свободна"), false);
    current.show();
    other.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&current, &enter);
    QApplication::sendEvent(&other, &enter);
    EXPECT_DOUBLE_EQ(current.backgroundOpacity(), 0.1);
    EXPECT_DOUBLE_EQ(other.backgroundOpacity(), 0.06);
    EXPECT_EQ(SessionRow::statusColor(QStringLiteral("ждёт вас")), IslandStyle::lavenderLight());
    EXPECT_EQ(SessionRow::statusColor(QStringLiteral("думает")), IslandStyle::amber());
    EXPECT_EQ(SessionRow::statusColor(QStringLiteral("что-то")), IslandStyle::off());
    int picked = 0;
    QObject::connect(&other, &QAbstractButton::clicked, [&picked] { ++picked; });
    // A click between the parts still picks the row.
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(other.width() - 2, other.height() / 2));
    EXPECT_EQ(picked, 1);
}

struct LogCase
{
    const char* name;
    std::optional<QString> key;
    QStringList expected;
};

class AgentIslandLogTest : public ::testing::TestWithParam<LogCase>
{};

TEST_P(AgentIslandLogTest, ShowsTheLastTwoTurnsOfTheFocusedContext)
{
    const QString a = QStringLiteral("a");
    const QList<VoiceLayerTurn> turns{
        VoiceLayerTurn::make(QStringLiteral("1"), {}, 0, a),
        VoiceLayerTurn::make(QStringLiteral("2"), {}, 0, std::nullopt),
        VoiceLayerTurn::make(QStringLiteral("3"), {}, 0, a),
        VoiceLayerTurn::make(QStringLiteral("4"), {}, 0, std::nullopt),
        VoiceLayerTurn::make(QStringLiteral("5"), {}, 0, a),
    };
    QStringList users;
    for (const VoiceLayerTurn& turn : AgentIslandView::logTurns(turns, GetParam().key))
        users << turn.user;
    EXPECT_EQ(users, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AgentIslandLogTest,
    ::testing::Values(
        LogCase{"FocusedKey", QStringLiteral("a"), {QStringLiteral("3"), QStringLiteral("5")}},
        LogCase{"KeyNoTurnCarries", QStringLiteral("b"), {QStringLiteral("4"), QStringLiteral("5")}},
        LogCase{"NoKeyTakesUnkeyedTurns", std::nullopt, {QStringLiteral("2"), QStringLiteral("4")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AgentIslandView, LogOfEveryTurnKeyedWithoutAFocusedKeyAndOfNoTurns)
{
    const QList<VoiceLayerTurn> keyed{VoiceLayerTurn::make(QStringLiteral("x"), {}, 0, QStringLiteral("k"))};
    EXPECT_EQ(AgentIslandView::logTurns(keyed, std::nullopt).size(), 1);
    EXPECT_TRUE(AgentIslandView::logTurns({}, QStringLiteral("k")).isEmpty());
}

TEST(AgentIslandView, ContentIgnoresTabsAndSpaceSeparatorsButNotLineBreaks)
{
    const std::pair<QString, bool> cases[] = {
        {QString(), false},
        {QStringLiteral(" \t "), false},
        {QStringLiteral("\u00A0\u2003"), false},
        {QStringLiteral("\n"), true},
        {QStringLiteral("  да "), true},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AgentIslandView::hasContent(text), expected) << text.toStdString();
}

TEST(AgentIslandView, SubmitSendsTextAndFilesOnceAndEmptiesBoth)
{
    Island island;
    AgentIslandView& view = island.view;
    Calls& calls = island.calls;
    view.setHover(true);
    QLineEdit& input = view.input();

    input.setText(QStringLiteral("  \t"));
    EXPECT_FALSE(view.canSend());
    EXPECT_FALSE(view.sendButton().isEnabled());
    EXPECT_EQ(view.sendButton().look().text, IslandStyle::off());
    view.submit();
    EXPECT_TRUE(calls.log.isEmpty());
    EXPECT_EQ(input.text(), QStringLiteral("  \t"));

    view.add({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.png"), QStringLiteral("/tmp/a.txt")});
    EXPECT_EQ(view.files(), (QStringList{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.png")}));
    EXPECT_EQ(input.placeholderText(), QStringLiteral("Что сделать с файлом?"));
    EXPECT_EQ(view.sendButton().look().fill, IslandStyle::lavender());
    view.removeFile(QStringLiteral("/tmp/b.png"));
    input.setText(QStringLiteral("  прочитай "));
    view.submit();
    view.submit();
    EXPECT_EQ(calls.log, QStringList{QStringLiteral("send")});
    EXPECT_EQ(calls.sentText, QStringLiteral("  прочитай ")) << "the text goes as typed";
    EXPECT_EQ(calls.sentFiles, QStringList{QStringLiteral("/tmp/a.txt")});
    EXPECT_TRUE(input.text().isEmpty());
    EXPECT_TRUE(view.files().isEmpty());
    EXPECT_EQ(input.placeholderText(), QStringLiteral("Напишите агенту — или просто скажите"));

    // The attach button adds what the chooser gives, in its order, without repeats.
    QStringList offered{QStringLiteral("/d/x.pdf"), QStringLiteral("/d/folder"), QStringLiteral("/d/x.pdf")};
    Island chooser;
    auto actions = recording(chooser.calls);
    actions.chooseFiles = [&offered] { return offered; };
    AgentIslandView attaching(chooser.model, chooser.context, actions);
    attaching.attach();
    EXPECT_EQ(attaching.files(), (QStringList{QStringLiteral("/d/x.pdf"), QStringLiteral("/d/folder")}));
    EXPECT_EQ(attaching.footerHint().text(),
              QStringLiteral("Enter — отправить · файл можно бросить прямо на чёлку"));
    enter(chooser.model, IslandPhase::yourTurn);
    EXPECT_EQ(attaching.footerHint().text(), QStringLiteral("Ваш ход — скажите или напишите"));
}

TEST(FilesStrip, ChipsCounterAndTheListOfAllFiles)
{
    QStringList files;
    FilesStrip strip([&files](const QString& path) { files.removeAll(path); });
    strip.show();
    const auto sync = [&] { strip.setFiles(files); };

    files = {QStringLiteral("/d/one.pdf")};
    sync();
    ASSERT_EQ(strip.chips().size(), 1);
    EXPECT_EQ(strip.chips()[0]->nameWidth(), 160);
    EXPECT_EQ(strip.counter(), nullptr);

    files << QStringLiteral("/d/two.md");
    sync();
    ASSERT_EQ(strip.chips().size(), 2);
    EXPECT_EQ(strip.chips()[1]->nameWidth(), 90);

    files << QStringLiteral("/d/three.png") << QStringLiteral("/d/four");
    sync();
    ASSERT_EQ(strip.chips().size(), 1);
    ASSERT_NE(strip.counter(), nullptr);
    EXPECT_EQ(strip.counter()->text(), QStringLiteral("+3"));
    strip.counter()->click();
    ASSERT_TRUE(strip.isListShown());
    EXPECT_EQ(strip.counter()->look().text, QColor(Qt::white));
    // The platform closes the list on a click outside it; the counter dims again.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QApplication::activePopupWidget()->close();
    EXPECT_FALSE(strip.isListShown());
    EXPECT_EQ(strip.counter()->look().text, IslandStyle::soft());
    strip.counter()->click();
    ASSERT_TRUE(strip.isListShown());
    QList<FileChip*> listed = strip.listedChips();
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed[0]->nameWidth(), 220);

    // With four files a removal keeps the list open; with three it closes it.
    buttonWithText(*listed[3], QStringLiteral("×"))->click();
    sync();
    EXPECT_TRUE(strip.isListShown());
    EXPECT_EQ(strip.listedChips().size(), 3);
    EXPECT_EQ(strip.counter()->text(), QStringLiteral("+2"));
    buttonWithText(*strip.listedChips()[0], QStringLiteral("×"))->click();
    sync();
    EXPECT_FALSE(strip.isListShown());
    EXPECT_EQ(files, (QStringList{QStringLiteral("/d/two.md"), QStringLiteral("/d/three.png")}));
    EXPECT_EQ(strip.chips().size(), 2);
    EXPECT_EQ(strip.counter(), nullptr);
}

TEST(FileChip, BadgeNamesTheKindAndTakesItsColour)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("photos.2024")));
    const std::pair<QString, QString> cases[] = {
        {dir.filePath(QStringLiteral("photos.2024")), QStringLiteral("ПАПКА")},
        {QStringLiteral("/p/Makefile"), QStringLiteral("ФАЙЛ")},
        {QStringLiteral("/p/report.pdf"), QStringLiteral("PDF")},
        {QStringLiteral("/p/archive.tar.gz"), QStringLiteral("GZ")},
        {QStringLiteral("/p/notes.Md"), QStringLiteral("MD")},
        {QStringLiteral("/p/dir/"), QStringLiteral("ПАПКА")},
    };
    for (const auto& [path, badge] : cases)
        EXPECT_EQ(FileChip::kind(path), badge) << path.toStdString();
    EXPECT_EQ(IslandStyle::ext(QStringLiteral("JPEG")), IslandStyle::ext(QStringLiteral("JPG")));
    EXPECT_EQ(IslandStyle::ext(QStringLiteral("md")), IslandStyle::off());
    EXPECT_EQ(IslandStyle::ext(QStringLiteral("MD")), IslandStyle::lavender());
    EXPECT_EQ(IslandStyle::ext(QString()), IslandStyle::off());
    int removed = 0;
    FileChip chip(QStringLiteral("/p/report.pdf"), 90, [&removed] { ++removed; });
    buttonWithText(chip, QStringLiteral("×"))->click();
    EXPECT_EQ(removed, 1);
}

TEST(AgentIslandView, DroppedLocalFilesAreAttachedAndLinksAreNoDropTarget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Island island;
    AgentIslandView& view = island.view;
    island.model.setFocusContextKey(QStringLiteral("shop"));
    view.toggleMemory();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://example.org/x.png"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &link, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(view.isDropTargeted());
    EXPECT_FALSE(view.isOpen());

    view.setHover(true);
    QMimeData data;
    const QString local = dir.filePath(QStringLiteral("report.pdf"));
    data.setUrls({QUrl::fromLocalFile(local), QUrl(QStringLiteral("https://example.org/x.png"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view.isDropTargeted());
    EXPECT_EQ(view.body(), AgentIslandView::Body::open);
    EXPECT_EQ(view.face().emotion(), FaceEmotion::surprised);
    EXPECT_TRUE(view.dropZone().isVisibleTo(&view));
    EXPECT_FALSE(view.graphView().isVisibleTo(&view));
    EXPECT_EQ(view.dropZone().sentence(),
              QStringLiteral("Он станет контекстом для «shop»: агент прочитает его перед ответом."));

    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.dropZone().isVisibleTo(&view));
    EXPECT_TRUE(view.graphView().isVisibleTo(&view)) << "the memory card comes back";

    view.setHover(false);
    QApplication::sendEvent(&view, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(view.isDropTargeted());
    EXPECT_EQ(view.files(), QStringList{local});
    EXPECT_TRUE(view.canSend());
    EXPECT_TRUE(view.isOpen());
    EXPECT_EQ(view.input().placeholderText(), QStringLiteral("Что сделать с файлом?"));
}

TEST(AgentIslandView, AnimationsRunOnlyWhileShownAndTheIdleGlyphStandsStill)
{
    Island island;
    AgentIslandView& view = island.view;
    enter(island.model, IslandPhase::listening);
    EXPECT_FALSE(view.isCaretBlinking());
    EXPECT_FALSE(view.glyph().isAnimating());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isCaretBlinking());
    EXPECT_TRUE(view.glyph().isAnimating());
    EXPECT_TRUE(view.face().isAnimating());
    enter(island.model, IslandPhase::thinking);
    EXPECT_FALSE(view.isCaretBlinking());
    EXPECT_TRUE(view.glyph().isAnimating());
    enter(island.model, IslandPhase::idle);
    EXPECT_FALSE(view.glyph().isAnimating()) << "the still bars are drawn once";
    enter(island.model, IslandPhase::speaking);
    EXPECT_TRUE(view.isCaretBlinking());
    view.setHover(true);
    EXPECT_TRUE(view.stepsCard().face().isAnimating());
    EXPECT_FALSE(view.dropZone().face().isAnimating());

    view.hide();
    EXPECT_FALSE(view.isCaretBlinking());
    EXPECT_FALSE(view.glyph().isAnimating());
    EXPECT_FALSE(view.face().isAnimating());
    EXPECT_FALSE(view.stepsCard().face().isAnimating());
    EXPECT_FALSE(view.graphView().isAnimating());
}

// Counts the layout requests posted to any widget of one window.
class LayoutRequestCounter : public QObject
{
public:
    explicit LayoutRequestCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~LayoutRequestCounter() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::LayoutRequest && widget && widget->window() == m_window)
            ++count;
        return false;
    }

private:
    QWidget* m_window;
};

// Once a look is reached, the shown island lays itself out no more: a layout that asks for the
// next one would keep the processor busy for as long as the island is on screen.
TEST(AgentIslandView, AShownIslandComesToRestInEveryLook)
{
    Island island;
    AgentIslandView& view = island.view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto turns = [] {
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
    };
    const auto settle = [&] {
        turns();
        view.motion().settle();
        turns();
    };
    const auto requestsAtRest = [&] {
        settle();
        LayoutRequestCounter counter(&view);
        turns();
        return counter.count;
    };
    EXPECT_EQ(requestsAtRest(), 0) << "quiet";
    enter(island.model, IslandPhase::thinking);
    EXPECT_EQ(requestsAtRest(), 0) << "activity";
    island.model.setNotice(
        AgentNotice::make(AgentTurnRef{QStringLiteral("/home/u/api"), QStringLiteral("api")},
                          QStringLiteral("Тесты прошли"), QStringLiteral("агент закончил")));
    EXPECT_EQ(requestsAtRest(), 0) << "notice";
    view.setHover(true);
    EXPECT_EQ(requestsAtRest(), 0) << "open";
}

TEST(PhaseGlyph, MotionsAreFunctionsOfTheClock)
{
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(PhaseGlyph::barHeight(i, 123.4, false), 6);
        const double base = std::array{8, 14, 18, 12, 16, 18, 10}[size_t(i % 7)];
        for (double t = 0; t < 3; t += 0.01) {
            const double h = PhaseGlyph::barHeight(i, t, true);
            EXPECT_GE(h, 0.35 * base - 1e-9);
            EXPECT_LE(h, base + 1e-9);
        }
    }
    EXPECT_NEAR(PhaseGlyph::arrowOffset(5), -3, 1e-9);
    EXPECT_NEAR(PhaseGlyph::arrowOffset(5.5), 3, 1e-9);
    EXPECT_NEAR(PhaseGlyph::pulse(1.4 * 3), 0.5, 1e-9);
    EXPECT_NEAR(PhaseGlyph::hop(0, 11 + 0.2 * 1.1), 1, 1e-9);
    EXPECT_DOUBLE_EQ(PhaseGlyph::hop(0, 11 + 0.5 * 1.1), 0);
    EXPECT_TRUE(IslandCaret::lit(10.2));
    EXPECT_FALSE(IslandCaret::lit(10.7));
}

TEST(AgentIslandPanel, HangsCentredFromTheTopAndFollowsTheVoiceLayer)
{
    EXPECT_EQ(AgentIslandPanel::frameFor({360, 40}, {0, 30, 1920, 1050}), QRect(780, 30, 360, 40));
    EXPECT_EQ(AgentIslandPanel::frameFor({360, 40}, {1920, 0, 1280, 1024}), QRect(2380, 0, 360, 40));
    EXPECT_EQ(AgentIslandPanel::frameFor({772, 470}, {0, 0, 1512, 982}), QRect(370, 0, 772, 470));

    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    AgentIslandPanel panel(model, context, recording(calls));
    EXPECT_FALSE(panel.isShown());
    model.setPhase(VoiceLayerPhase::connecting);
    EXPECT_TRUE(panel.isShown());
    model.setPhase(VoiceLayerPhase::listening);
    EXPECT_TRUE(panel.isShown());
    panel.view().input().setText(QStringLiteral("черновик"));
    model.setPhase(VoiceLayerPhase::off);
    EXPECT_FALSE(panel.isShown());
    model.setPhase(VoiceLayerPhase::listening);
    EXPECT_EQ(panel.view().input().text(), QStringLiteral("черновик"))
        << "the island keeps its state while hidden";

    // Off and on again before the fade-out ends: the island stays on screen.
    model.setPhase(VoiceLayerPhase::off);
    model.setPhase(VoiceLayerPhase::listening);
    QTest::qWait(500);
    EXPECT_TRUE(panel.isShown());
    EXPECT_TRUE(panel.view().window()->isVisible());
}

TEST(AgentIslandView, MemoryToggleLoadsTheVaultGraphForTheConversation)
{
    VoiceLayerModel model;
    IslandContext context;
    QList<VoiceLayerTurn> turns;
    for (int i = 0; i < 14; ++i)
        turns << VoiceLayerTurn::make(QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i));
    model.setTurns(turns);
    Calls calls;
    auto actions = recording(calls);
    QStringList asked;
    actions.memoryGraph = [&asked](const QString& current) {
        asked << current;
        KesMemoryGraph graph;
        graph.nodes = {
            {QString::fromUtf8(KesMemoryGraph::currentID), QStringLiteral("Этот разговор"), {0.5, 0.45}},
            {QStringLiteral("note"), QStringLiteral("Заметка"), {0.2, 0.2}}};
        graph.edges = {{QString::fromUtf8(KesMemoryGraph::currentID), QStringLiteral("note")}};
        return graph;
    };
    AgentIslandView view(model, context, std::move(actions));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setHover(true);
    EXPECT_FALSE(view.graphView().isVisible());

    view.memoryToggle().click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("q2\na2\nq3")));
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("q13\na13")));
    EXPECT_EQ(view.graph().ids().size(), 2);
    EXPECT_TRUE(view.graphView().isAnimating());
    EXPECT_EQ(view.memoryToggle().toolTip(), QStringLiteral("Вернуться к разговору"));
    EXPECT_EQ(view.memoryToggle().look().text, IslandStyle::lavenderLight());

    view.setHover(false);
    EXPECT_FALSE(view.graphView().isAnimating());
    view.setHover(true);
    EXPECT_EQ(asked.size(), 2) << "reopening the island with memory shown reloads the graph";
    view.memoryToggle().click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(view.graphView().isVisible());
    EXPECT_EQ(view.memoryToggle().toolTip(), QStringLiteral("Память — заметки Kes"));
    EXPECT_EQ(view.memoryToggle().look().text, IslandStyle::soft());
    EXPECT_EQ(AgentIslandView::conversationText({}), QString());
}

TEST(AgentIslandView, OpenIslandRendersItsCardsOrTheDropZoneAboveTheInputBar)
{
    Island island;
    AgentIslandView& view = island.view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setHover(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isMorphing(); }, 5000));
    const auto pixel = [&view](const QImage& image, QWidget& part, QPoint at) {
        return image.pixelColor(part.mapTo(&view, at));
    };
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
               std::abs(a.blue() - b.blue()) < 12;
    };
    QImage image = view.grab().toImage();
    EXPECT_EQ(view.bodyRect().width(), 700);
    // The cards are the near-black card surface; the input bar is lighter than the ink around it.
    EXPECT_TRUE(near(pixel(image, view.stepsCard(), {8, 150}), IslandStyle::card()));
    EXPECT_TRUE(
        near(pixel(image, view.sessionsCard(), {view.sessionsCard().width() - 8, 150}), IslandStyle::card()));
    const QColor bar = pixel(image, view.input(), {view.input().width() - 4, view.input().height() / 2});
    EXPECT_GT(bar.red(), 8);
    EXPECT_LT(bar.red(), 40);
    // The open body's rows stack in order: cards, input bar, footer.
    const int cardsBottom = view.stepsCard().mapTo(&view, QPoint(0, view.stepsCard().height())).y();
    const int inputTop = view.input().mapTo(&view, QPoint(0, 0)).y();
    const int hintTop = view.footerHint().mapTo(&view, QPoint(0, 0)).y();
    EXPECT_LT(cardsBottom, inputTop);
    EXPECT_LT(inputTop, hintTop);
    EXPECT_LT(hintTop, view.bodyRect().bottom());

    // A file dragged over it: the lavender drop zone stands where the cards were.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.pdf"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    image = view.grab().toImage();
    const QColor zone = pixel(image, view.dropZone(), {view.dropZone().width() - 30, 20});
    EXPECT_GT(zone.blue(), zone.green() + 4) << "a lavender tint";
    EXPECT_FALSE(view.stepsCard().isVisibleTo(&view));
}

TEST(AgentIslandPanel, TakesTheKeyboardOnlyWhileTheFieldIsUsedAndGivesItBack)
{
    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    AgentIslandPanel panel(model, context, recording(calls));
    QList<unsigned long> activated;
    panel.setKeyboard({[] { return std::optional<unsigned long>(42); },
                       [&activated](unsigned long window) { activated << window; }});
    model.setPhase(VoiceLayerPhase::listening);
    ASSERT_TRUE(panel.isShown());
    QWidget* window = panel.view().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    panel.view().setHover(true);
    QTest::mouseClick(&panel.view().input(), Qt::LeftButton);
    EXPECT_TRUE(panel.takesKeyboard());
    EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    panel.view().input().setText(QStringLiteral("привет"));
    panel.view().submit();
    EXPECT_FALSE(panel.takesKeyboard());
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(calls.log, QStringList{QStringLiteral("send")});
    // The keyboard goes back to the window that had it, unless the user went elsewhere meanwhile.
    EXPECT_LE(activated.size(), 1);
    if (!activated.isEmpty())
        EXPECT_EQ(activated.first(), 42u);
}

TEST(AgentIslandView, OnlyTheBodyCountsAsThePointerBeingOverTheIsland)
{
    Island island;
    AgentIslandView& view = island.view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setHover(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isMorphing(); }, 5000));
    const QRect body = view.bodyRect();
    // Into the shadow under the body: the island starts closing; back onto the body: it stays.
    QTest::mouseMove(&view, QPoint(body.center().x(), body.bottom() + 20));
    EXPECT_TRUE(view.isOpen());
    QTest::mouseMove(&view, QPoint(body.center().x(), body.bottom() - 2));
    QTest::qWait(AgentIslandView::collapseMs * 2);
    EXPECT_TRUE(view.isOpen());
    QTest::mouseMove(&view, QPoint(body.left() - 20, body.center().y()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isOpen(); }, 5000));
}

TEST(IslandFileChooser, TakesSelectedFilesAndFoldersAsTheyAre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("photos")));
    QFile file(dir.filePath(QStringLiteral("report.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    for (const QString& name : {QStringLiteral("photos"), QStringLiteral("report.pdf")}) {
        IslandFileChooser chooser;
        EXPECT_EQ(chooser.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Файл станет контекстом для агента"));
        chooser.setDirectory(dir.path());
        chooser.open();
        chooser.selectFile(dir.filePath(name));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser.selectedFiles().isEmpty(); }, 5000));
        chooser.accept();
        EXPECT_EQ(chooser.result(), QDialog::Accepted) << name.toStdString();
        EXPECT_EQ(chooser.chosen(), QStringList{dir.filePath(name)}) << "a folder is taken, not opened";
    }
}

#include "Features/AgentIsland/AgentIslandView.h"
#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/AgentIslandPanel.h"
#include "Features/AgentIsland/MemoryGraphModel.h"
#include "Features/AgentIsland/MemoryGraphView.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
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

QString shownText(const AgentIslandView& view)
{
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&view) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QLatin1Char('|'));
}

QPushButton* button(const AgentIslandView& view, const QString& text)
{
    for (QPushButton* b : view.findChildren<QPushButton*>()) {
        if (b->text() == text && b->isVisibleTo(&view))
            return b;
    }
    return nullptr;
}

} // namespace

TEST(AgentIslandView, RendersEachPhaseWithItsLineOnABlackBody)
{
    const IslandPhase phases[] = {IslandPhase::idle,     IslandPhase::listening, IslandPhase::sending,
                                  IslandPhase::thinking, IslandPhase::speaking,  IslandPhase::yourTurn};
    VoiceLayerModel model;
    Calls calls;
    AgentIslandView view(model, recording(calls));
    QList<QImage> renders;
    for (IslandPhase phase : phases) {
        enter(model, phase);
        ASSERT_EQ(model.islandPhase(), phase);
        const QImage image = view.grab().toImage();
        ASSERT_FALSE(image.isNull());
        // The square top corners are the island's ink; the rounded bottom corners are clear.
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black)) << int(phase);
        EXPECT_LT(image.pixelColor(0, image.height() - 1).alpha(), 128) << int(phase);
        EXPECT_TRUE(shownText(view).contains(model.islandText())) << shownText(view).toStdString();
        EXPECT_EQ(view.body(),
                  phase == IslandPhase::idle ? AgentIslandView::Body::none : AgentIslandView::Body::activity);
        renders << image;
    }
    for (qsizetype i = 1; i < renders.size(); ++i)
        EXPECT_NE(renders[i], renders[i - 1]) << "phase " << i << " draws like the one before";
}

TEST(AgentIslandView, ConfirmationOutranksNoticeAndButtonsReachTheVoiceLayer)
{
    VoiceLayerModel model;
    Calls calls;
    AgentIslandView view(model, recording(calls));
    enter(model, IslandPhase::thinking);

    AgentTurnRef turn{QStringLiteral("/home/u/shop"), QStringLiteral("shop")};
    model.setNotice(
        AgentNotice::make(turn, QStringLiteral("Тесты прошли"), QStringLiteral("агент закончил")));
    EXPECT_EQ(view.body(), AgentIslandView::Body::notice);
    EXPECT_TRUE(shownText(view).contains(QStringLiteral("Тесты прошли")));

    model.setPendingConfirm(AssistantConfirm{QStringLiteral("c1"), QStringLiteral("Удалить ветку?")});
    EXPECT_EQ(view.body(), AgentIslandView::Body::confirm);
    EXPECT_TRUE(shownText(view).contains(QStringLiteral("Удалить ветку?")));
    EXPECT_FALSE(shownText(view).contains(QStringLiteral("Тесты прошли")));
    button(view, QStringLiteral("Отмена"))->click();

    model.setPendingConfirm(std::nullopt);
    button(view, QStringLiteral("Перейти"))->click();
    button(view, QStringLiteral("✕"))->click();

    view.setOpen(true);
    EXPECT_EQ(view.body(), AgentIslandView::Body::open);
    button(view, QStringLiteral("Остановить агента"))->click();
    EXPECT_EQ(calls.log, (QStringList{QStringLiteral("cancel"), QStringLiteral("go:/home/u/shop"),
                                      QStringLiteral("dismiss"), QStringLiteral("stop:остановили в чёлке")}));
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
    VoiceLayerModel model;
    Calls calls;
    AgentIslandView view(model, recording(calls));
    view.setOpen(true);
    auto* input = view.findChild<QLineEdit*>();
    ASSERT_NE(input, nullptr);

    input->setText(QStringLiteral("  \t"));
    EXPECT_FALSE(view.canSend());
    view.submit();
    EXPECT_TRUE(calls.log.isEmpty());

    view.add({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.png"), QStringLiteral("/tmp/a.txt")});
    EXPECT_EQ(view.files(), (QStringList{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.png")}));
    EXPECT_EQ(input->placeholderText(), QStringLiteral("Что сделать с файлом?"));
    view.removeFile(QStringLiteral("/tmp/b.png"));
    input->setText(QStringLiteral("прочитай"));
    view.submit();
    view.submit();
    EXPECT_EQ(calls.log, QStringList{QStringLiteral("send")});
    EXPECT_EQ(calls.sentText, QStringLiteral("прочитай"));
    EXPECT_EQ(calls.sentFiles, QStringList{QStringLiteral("/tmp/a.txt")});
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_TRUE(view.files().isEmpty());
    EXPECT_EQ(input->placeholderText(), QStringLiteral("Напишите агенту — или просто скажите"));
}

TEST(AgentIslandView, DroppedLocalFilesAreAttachedAndOthersIgnored)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    VoiceLayerModel model;
    Calls calls;
    AgentIslandView view(model, recording(calls));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QMimeData data;
    const QString local = dir.filePath(QStringLiteral("report.pdf"));
    data.setUrls({QUrl::fromLocalFile(local), QUrl(QStringLiteral("https://example.org/x.png"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view.isDropTargeted());
    EXPECT_EQ(view.body(), AgentIslandView::Body::open);
    EXPECT_TRUE(shownText(view).contains(QStringLiteral("Отпустите — файл получит агент")));

    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    EXPECT_FALSE(view.isDropTargeted());
    EXPECT_EQ(view.files(), QStringList{local});
    EXPECT_TRUE(view.canSend());
}

TEST(AgentIslandView, CaretBlinksOnlyWhileSpeechIsShownAndStopsWhenHidden)
{
    VoiceLayerModel model;
    Calls calls;
    AgentIslandView view(model, recording(calls));
    enter(model, IslandPhase::listening);
    EXPECT_FALSE(view.isCaretBlinking());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isCaretBlinking());
    enter(model, IslandPhase::thinking);
    EXPECT_FALSE(view.isCaretBlinking());
    enter(model, IslandPhase::speaking);
    EXPECT_TRUE(view.isCaretBlinking());
    view.hide();
    EXPECT_FALSE(view.isCaretBlinking());
}

TEST(AgentIslandPanel, HangsCentredFromTheTopAndFollowsTheVoiceLayer)
{
    EXPECT_EQ(AgentIslandPanel::frameFor({360, 40}, {0, 30, 1920, 1050}), QRect(780, 30, 360, 40));
    EXPECT_EQ(AgentIslandPanel::frameFor({360, 40}, {1920, 0, 1280, 1024}), QRect(2380, 0, 360, 40));

    VoiceLayerModel model;
    Calls calls;
    AgentIslandPanel panel(model, recording(calls));
    EXPECT_FALSE(panel.isShown());
    model.setPhase(VoiceLayerPhase::connecting);
    EXPECT_TRUE(panel.isShown());
    model.setPhase(VoiceLayerPhase::listening);
    EXPECT_TRUE(panel.isShown());
    model.setPhase(VoiceLayerPhase::off);
    EXPECT_FALSE(panel.isShown());
}

TEST(AgentIslandView, FaceFollowsThePhaseAndATapAsksToListen)
{
    VoiceLayerModel model;
    Calls calls;
    AgentIslandView view(model, recording(calls));
    const std::pair<IslandPhase, FaceEmotion> cases[] = {
        {IslandPhase::idle, FaceEmotion::idle},         {IslandPhase::listening, FaceEmotion::listening},
        {IslandPhase::sending, FaceEmotion::idle},      {IslandPhase::thinking, FaceEmotion::thinking},
        {IslandPhase::speaking, FaceEmotion::speaking}, {IslandPhase::yourTurn, FaceEmotion::idle},
    };
    for (const auto& [phase, emotion] : cases) {
        enter(model, phase);
        EXPECT_EQ(view.face().emotion(), emotion) << int(phase);
    }
    EXPECT_EQ(AgentFace::forPhase(int(IslandPhase::waiting), false), FaceEmotion::thinking);
    EXPECT_EQ(AgentFace::forPhase(int(IslandPhase::thinking), true), FaceEmotion::surprised);
    QTest::mouseClick(&view.face(), Qt::LeftButton);
    EXPECT_EQ(calls.log, QStringList{QStringLiteral("listen")});
}

TEST(AgentIslandView, MemoryToggleLoadsTheVaultGraphForTheConversation)
{
    VoiceLayerModel model;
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
    AgentIslandView view(model, std::move(actions));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setOpen(true);
    EXPECT_FALSE(view.graphView().isVisible());

    view.toggleMemory();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("q2\na2\nq3")));
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("q13\na13")));
    EXPECT_EQ(view.graph().ids().size(), 2);
    EXPECT_TRUE(view.graphView().isAnimating());

    view.setOpen(false);
    EXPECT_FALSE(view.graphView().isAnimating());
    view.setOpen(true);
    EXPECT_EQ(asked.size(), 2) << "reopening the island with memory shown reloads the graph";
    view.toggleMemory();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(view.graphView().isVisible());
    EXPECT_EQ(AgentIslandView::conversationText({}), QString());
}

/*
 * Puts an AgentIslandView into known states through its model, its context, the pointer and drag
 * events, and checks what it then shows. The tests that use an Island read the view's accessors or
 * a grabbed image after each change, and some compare the log of recorded actions with the
 * expected list. Label, log and face rules are static functions and are tested on plain values
 * without a view. Tests of animation, layout or painting first show the view and wait until it is
 * exposed, because these depend on a window on screen. Two event filters on the application count
 * layout requests and paints, to prove that an island at rest does no work.
 */
#include "Features/AgentIsland/AgentIslandView.h"
#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/IslandCards.h"
#include "Features/AgentIsland/IslandFiles.h"
#include "Features/AgentIsland/IslandIndicators.h"
#include "Features/AgentIsland/IslandRows.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "Features/AgentIsland/MemoryGraphModel.h"
#include "Features/AgentIsland/MemoryGraphView.h"
#include "IslandTestSupport.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace IslandTest;

// One island goes through the phases in turn, so each look is also reached from the one before it
// and anything left over from an earlier phase would show up. The view is never shown here: grab()
// renders it off screen.
TEST(AgentIslandView, EachPhaseRendersItsLookOnABlackBody)
{
    const struct
    {
        IslandPhase phase;
        bool caret;
        bool dim;
        // Eliding on the left keeps the end of the text, which while listening is the newest
        // words; the other phases keep the beginning.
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
        // An ASSERT leaves the test at once: all expectations below are derived from the phase, so
        // they would mean nothing if the model were in another one.
        ASSERT_EQ(island.model.islandPhase(), c.phase);
        const bool quiet = c.phase == IslandPhase::idle;
        EXPECT_EQ(view.islandWidth(), quiet ? 300 : 440) << int(c.phase);
        // A closed island's widget is wider than its body by one ear on each side, so the idle
        // body of 300 gives 300 + 2 * earWidth.
        EXPECT_EQ(view.width(), view.islandWidth() + 2 * AgentIslandView::earWidth);
        EXPECT_EQ(view.body(), quiet ? AgentIslandView::Body::none : AgentIslandView::Body::activity);
        // isVisibleTo(&view) asks whether the child would show if the view did. Plain isVisible()
        // would be false for every child here, as the window is not on screen.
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
        // Pixel checks below are taken relative to the body, since the ears shift it away from the
        // widget's left edge.
        const QRect body = view.bodyRect();
        // The square top corners of the body and the ears beside them are the island's ink; the
        // rounded bottom corners and the ears' outer bottoms are clear.
        EXPECT_TRUE(ink(image.pixelColor(body.left() + 1, 1))) << int(c.phase);
        EXPECT_TRUE(ink(image.pixelColor(body.right() - 1, 1))) << int(c.phase);
        EXPECT_TRUE(ink(image.pixelColor(body.left() - 2, 0))) << "left ear";
        // An alpha below 128 means more clear than opaque, which leaves room for antialiased edges
        // where an exact 0 might not be met.
        EXPECT_LT(image.pixelColor(0, AgentIslandView::earWidth - 1).alpha(), 128)
            << "left ear's empty corner";
        EXPECT_LT(image.pixelColor(body.left(), body.bottom()).alpha(), 128) << int(c.phase);
        // The quiet body is a fixed strip of 32, while an active body fills the widget's whole
        // height.
        EXPECT_EQ(body.height(), quiet ? 32 : view.height()) << int(c.phase);
        renders << image;
    }
    // Starts at 1 because each image is compared with its predecessor: six phases give five
    // comparisons. Phases that are not neighbours in the table may look alike without failing.
    for (qsizetype i = 1; i < renders.size(); ++i)
        EXPECT_NE(renders[i], renders[i - 1]) << "phase " << i << " draws like the one before";
}

// Climbs from activity to notice to open and back down again. The phase and the notice stay set in
// the model while a higher look covers them, so they have to be taken away separately at the end.
TEST(AgentIslandView, LooksFollowOpenNoticeAndPhase)
{
    Island island;
    AgentIslandView& view = island.view;
    enter(island.model, IslandPhase::thinking);
    EXPECT_EQ(view.body(), AgentIslandView::Body::activity);

    // The heading checked below joins the turn's name and the notice's last text with " · "; the
    // notice's first text goes into the row itself.
    AgentTurnRef turn{QStringLiteral("/home/u/api"), QStringLiteral("api")};
    island.model.setNotice(
        AgentNotice::make(turn, QStringLiteral("Тесты прошли"), QStringLiteral("агент закончил")));
    EXPECT_EQ(view.body(), AgentIslandView::Body::notice);
    EXPECT_EQ(view.islandWidth(), 440);
    EXPECT_FALSE(view.activityText().isVisibleTo(&view));
    EXPECT_EQ(view.noticeRow().headingText(), QStringLiteral("api · агент закончил"));
    EXPECT_EQ(view.noticeRow().text(), QStringLiteral("Тесты прошли"));

    // The window has to be on screen before the hover, because the checks that follow need a
    // running animation.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setHover(true);
    EXPECT_EQ(view.body(), AgentIslandView::Body::open);
    EXPECT_EQ(view.islandWidth(), 700);
    // On screen the body grows to its new width rather than jumping there.
    EXPECT_TRUE(view.isMorphing());
    // islandWidth() is already the target of 700 while shownWidth() is still on its way there, so
    // code that needs the width drawn right now must ask for the latter.
    EXPECT_LT(view.shownWidth(), 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isMorphing(); }, 5000));
    EXPECT_EQ(view.shownWidth(), 700);
    EXPECT_EQ(view.bottomRadius(), 26);
    // The open widget keeps shadowPad free on both sides of the body, in place of the ears that a
    // closed one has.
    EXPECT_EQ(view.width(), 700 + 2 * AgentIslandView::shadowPad);
    EXPECT_FALSE(view.noticeRow().isVisibleTo(&view));
    EXPECT_TRUE(view.stepsCard().isVisibleTo(&view));
    EXPECT_TRUE(view.sessionsCard().isVisibleTo(&view));
    EXPECT_TRUE(view.input().isVisibleTo(&view));
    EXPECT_TRUE(view.footerHint().isVisibleTo(&view));
    EXPECT_EQ(view.stepsCard().width(), 210);
    EXPECT_EQ(view.stepsCard().height(), 160);
    // The two cards take 210 + 456 = 666 of the 700, which leaves 34 for the margins and the gap.
    EXPECT_EQ(view.sessionsCard().width(), 456);

    // Typed text keeps the island open after the pointer left, spaces alone too.
    view.input().setText(QStringLiteral("  "));
    // setHover acts at once, unlike hovered(), which waits before it closes. So the two spaces are
    // all that holds the island open here, and clearing them closes it without any waiting.
    view.setHover(false);
    EXPECT_TRUE(view.isOpen());
    view.input().clear();
    EXPECT_FALSE(view.isOpen());
    island.model.setNotice(std::nullopt);
    enter(island.model, IslandPhase::idle);
    EXPECT_EQ(view.islandWidth(), 300);
    EXPECT_EQ(view.bottomRadius(), 16);
}

// Notice and confirmation are set at the same time to see which one wins, then buttons are clicked
// in each look. The clicks only add to the log, which is compared once at the end.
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
    // The notice's × must not be found either while its row is covered by the confirmation.
    EXPECT_EQ(buttonWithText(view, QStringLiteral("×")), nullptr) << "a confirmation has no close button";
    buttonWithText(view, QStringLiteral("Отмена"))->click();

    // Removing the confirmation is enough to bring the notice back, as it was never taken out of
    // the model.
    island.model.setPendingConfirm(std::nullopt);
    EXPECT_TRUE(view.noticeRow().isVisibleTo(&view)) << "the notice comes back";
    // Going to the session does not remove the notice by itself: its × must still be there for the
    // next click.
    buttonWithText(view, QStringLiteral("Перейти"))->click();
    buttonWithText(view, QStringLiteral("×"))->click();
    island.model.setNotice(
        AgentNotice::make(AgentTurnRef{std::nullopt, QStringLiteral("x")}, QStringLiteral("t")));
    buttonWithText(view, QStringLiteral("Перейти"))->click();

    view.setHover(true);
    EXPECT_EQ(view.body(), AgentIslandView::Body::open);
    buttonWithText(view, QStringLiteral("Остановить агента"))->click();
    // The whole list is compared, so a missing, doubled or reordered call fails as well. A turn
    // without a path is logged as "go:-", which shows that the button still calls its action when
    // there is nowhere to go.
    EXPECT_EQ(island.calls.log, (QStringList{QStringLiteral("cancel"), QStringLiteral("go:/home/u/shop"),
                                             QStringLiteral("dismiss"), QStringLiteral("go:-"),
                                             QStringLiteral("stop:остановили в чёлке")}));
}

// The notice is checked before the confirmation is set, since the confirmation then takes its
// place in the body.
TEST(AgentIslandView, RowsCutTheirTextsAsTheyShouldAndEmptyTitlesKeepTheSeparator)
{
    Island island;
    AgentIslandView& view = island.view;
    island.model.setNotice(AgentNotice::make(AgentTurnRef{QStringLiteral("/a/api"), QStringLiteral("api")},
                                             QString(QStringLiteral("длинный текст ")).repeated(20),
                                             QString()));
    // An empty last text still leaves the separator, so the heading ends in " · " with its
    // trailing space.
    EXPECT_EQ(view.noticeRow().headingText(), QStringLiteral("api · "));
    island.model.setPendingConfirm(AssistantConfirm{
        QStringLiteral("c"),
        QStringLiteral("один два три четыре пять шесть семь восемь девять десять ").repeated(8)});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QStringList lines = view.confirmRow().shownSpeech();
    // The speech of eighty words is far too long for two lines. The ASSERT also protects lines[1]
    // below from reading past the end of a shorter list.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("…"))) << lines[1].toStdString();
}

// Uses hovered(), the delayed path: leaving starts a wait of collapseMs, and coming back within it
// must call the closing off.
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
    // Twice the delay is long enough for a closing that had not been cancelled to take effect and
    // be noticed.
    QTest::qWait(AgentIslandView::collapseMs * 2);
    EXPECT_TRUE(view.isOpen()) << "coming back cancels the closing";
    EXPECT_TRUE(view.showsAll());

    view.hovered(false);
    // Polls for up to five seconds and returns as soon as the island has closed, so a slow machine
    // does not fail the test and a fast one does not wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isOpen(); }, 5000));
    EXPECT_FALSE(view.showsAll());

    // With text typed the island stays open, yet the list resets all the same.
    view.hovered(true);
    view.flipShowAll();
    view.input().setText(QStringLiteral("x"));
    view.hovered(false);
    // Waits for the list and not for closing, because with text in the input the island never
    // closes here. The reset therefore has to hang on the delay running out, not on the closing
    // itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.showsAll(); }, 5000));
    EXPECT_TRUE(view.isOpen());
}

// Checks the closed island first, then the open one with a shrinking list of sessions, so that the
// dots and the "+N" mark are also seen to go away again.
TEST(AgentIslandView, TopRowShowsFocusMemoryAndOtherSessionsOnlyWhenOpen)
{
    Island island;
    AgentIslandView& view = island.view;
    island.context.setFocus(
        FocusInfo{42, QStringLiteral("Code"), QStringLiteral("code"), QStringLiteral("main.cpp")});
    QList<LiveAgentSession> sessions;
    // Seven sessions, p0 to p6; only the first has both flags set, to test which state its dot
    // shows.
    for (int i = 0; i < 7; ++i)
        sessions << session(QStringLiteral("/w/p%1").arg(i), i == 0, i == 0);
    island.context.setSessions(sessions);

    EXPECT_FALSE(view.focusLabel().isVisibleTo(&view));
    EXPECT_FALSE(view.memoryToggle().isVisibleTo(&view));
    // While closed, the dots may be absent or merely hidden; both are accepted.
    EXPECT_TRUE(view.sessionDots().isEmpty() || !view.sessionDots().first()->isVisibleTo(&view));

    view.setHover(true);
    EXPECT_TRUE(view.focusLabel().isVisibleTo(&view));
    EXPECT_EQ(view.focusLabel().text(), QStringLiteral("VS Code · main.cpp"));
    EXPECT_TRUE(view.memoryToggle().isVisibleTo(&view));
    EXPECT_EQ(view.memoryToggle().toolTip(), QStringLiteral("Память — заметки Kes"));
    // At most three sessions get a dot and the rest are summed up: 7 - 3 gives the "+4" below. The
    // ASSERT guards the indexing that follows.
    ASSERT_EQ(view.sessionDots().size(), 3);
    EXPECT_EQ(view.sessionDots()[0]->color(), IslandStyle::lavenderLight()) << "waiting outranks working";
    EXPECT_EQ(view.sessionDots()[1]->color(), IslandStyle::off());
    ASSERT_NE(view.moreSessions(), nullptr);
    EXPECT_EQ(view.moreSessions()->text(), QStringLiteral("+4"));

    // The focused context's session is not among the others.
    island.model.setFocusContextKey(QStringLiteral("p0"));
    // The key "p0" matches the session at /w/p0, which drops out and leaves 7 - 1 = 6. The same
    // key also replaces the window title in the label.
    EXPECT_EQ(view.otherSessions().size(), 6);
    EXPECT_EQ(view.focusLabel().text(), QStringLiteral("VS Code · p0"));
    // p0 to p3 minus the focused p0 leaves exactly three, the largest number that needs no "+N"
    // mark.
    island.context.setSessions(sessions.mid(0, 4));
    EXPECT_EQ(view.sessionDots().size(), 3);
    EXPECT_EQ(view.moreSessions(), nullptr);
    // Only the focused session is left, so there are no others to show.
    island.context.setSessions(sessions.mid(0, 1));
    EXPECT_TRUE(view.otherSessions().isEmpty());

    QTest::mouseClick(&view.face(), Qt::LeftButton);
    // The log holds this one entry, so opening the island and changing its sessions called no
    // recorded action.
    EXPECT_EQ(island.calls.log, QStringList{QStringLiteral("listen")});
}

// Tables for the static rules, with the absent value and the empty string tested apart, since the
// rules treat them differently in places.
TEST(AgentIslandView, FocusLabelTargetAndFaceFollowTheirRules)
{
    const auto focus = [](const QString& app, std::optional<QString> title) {
        return std::optional(FocusInfo{1, app, std::nullopt, title});
    };
    // The label is the app's display name, then " · " and the key, or the title if there is no
    // key. A key equal to the app name gives way to the title, which avoids "kitty · kitty". The
    // title of 29 characters comes out as its first 22, ending on a whole word without an
    // ellipsis, and an empty title counts as none.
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
    // Unlike an empty title, an empty key still counts as a key and gives empty quotes; only
    // nullopt selects the general wording.
    EXPECT_EQ(AgentIslandView::target(QString()), QStringLiteral("в «»"));

    const std::pair<IslandPhase, FaceEmotion> faces[] = {
        {IslandPhase::idle, FaceEmotion::idle},         {IslandPhase::listening, FaceEmotion::listening},
        {IslandPhase::sending, FaceEmotion::idle},      {IslandPhase::waiting, FaceEmotion::thinking},
        {IslandPhase::thinking, FaceEmotion::thinking}, {IslandPhase::speaking, FaceEmotion::speaking},
        {IslandPhase::yourTurn, FaceEmotion::idle},
    };
    for (const auto& [phase, emotion] : faces) {
        EXPECT_EQ(AgentIslandView::emotionFor(phase, false), emotion) << int(phase);
        // The second argument overrides the phase in every row. The drop test below meets the same
        // face in a live view while a file is dragged over it.
        EXPECT_EQ(AgentIslandView::emotionFor(phase, true), FaceEmotion::surprised) << int(phase);
    }
    // The static rule alone would not show that the view applies it, so one phase is also checked
    // on a real face.
    Island island;
    enter(island.model, IslandPhase::speaking);
    EXPECT_EQ(island.view.face().emotion(), FaceEmotion::speaking);
}

struct LogCase
{
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters, digits or underscores.
    const char* name;
    // nullopt stands for no focused context, which is not the same as a key that no turn carries.
    std::optional<QString> key;
    QStringList expected;
};

class AgentIslandLogTest : public ::testing::TestWithParam<LogCase>
{};

TEST_P(AgentIslandLogTest, ShowsTheLastTwoTurnsOfTheFocusedContext)
{
    const QString a = QStringLiteral("a");
    // Turns 1, 3 and 5 carry the key "a" while 2 and 4 carry none. With the two kinds alternating,
    // the expected pairs tell filtering apart from simply taking the last two.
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

// Key "a" matches 1, 3 and 5, and the last two are 3 and 5. Key "b" matches nothing, so the choice
// falls back to all turns and gives 4 and 5. Without a key only 2 and 4 qualify.
INSTANTIATE_TEST_SUITE_P(
    Table, AgentIslandLogTest,
    ::testing::Values(
        LogCase{"FocusedKey", QStringLiteral("a"), {QStringLiteral("3"), QStringLiteral("5")}},
        LogCase{"KeyNoTurnCarries", QStringLiteral("b"), {QStringLiteral("4"), QStringLiteral("5")}},
        LogCase{"NoKeyTakesUnkeyedTurns", std::nullopt, {QStringLiteral("2"), QStringLiteral("4")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The fallback works the other way round too: if no key is focused and every turn has one, the
// keyed turn is still shown instead of an empty log.
TEST(AgentIslandView, LogOfEveryTurnKeyedWithoutAFocusedKeyAndOfNoTurns)
{
    const QList<VoiceLayerTurn> keyed{VoiceLayerTurn::make(QStringLiteral("x"), {}, 0, QStringLiteral("k"))};
    EXPECT_EQ(AgentIslandView::logTurns(keyed, std::nullopt).size(), 1);
    EXPECT_TRUE(AgentIslandView::logTurns({}, QStringLiteral("k")).isEmpty());
}

TEST(AgentIslandView, DroppedLocalFilesAreAttachedAndLinksAreNoDropTarget)
{
    // Only supplies a local path: report.pdf is never created, so attaching it does not depend on
    // the file being there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Island island;
    AgentIslandView& view = island.view;
    island.model.setFocusContextKey(QStringLiteral("shop"));
    // Turns the memory card on beforehand, to see below that the drop zone covers it only for the
    // length of the drag.
    view.toggleMemory();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The drag events keep a pointer to the mime data without owning it, so the data is declared
    // first and outlives them.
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
    // One local file among the URLs is enough for the drag to be accepted; the web link beside it
    // is left out of files() after the drop.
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

    // The pointer is taken away before the drop, so the island can stay open afterwards only
    // because a file is attached.
    view.setHover(false);
    QApplication::sendEvent(&view, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(view.isDropTargeted());
    EXPECT_EQ(view.files(), QStringList{local});
    // No text has been typed in this test: an attached file alone is enough to send.
    EXPECT_TRUE(view.canSend());
    EXPECT_TRUE(view.isOpen());
    EXPECT_EQ(view.input().placeholderText(), QStringLiteral("Что сделать с файлом?"));
}

// Follows the animations through hidden, shown and hidden again. The phase is set before the first
// show, so a phase that would animate is seen to stay still until the window appears.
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
    // Returns to a phase with a caret, so that the checks after hide() have running animations to
    // stop.
    enter(island.model, IslandPhase::speaking);
    EXPECT_TRUE(view.isCaretBlinking());
    view.setHover(true);
    EXPECT_TRUE(view.stepsCard().face().isAnimating());
    // The drop zone has a face of its own, which must stay still while the zone is hidden, even
    // though the island around it is open.
    EXPECT_FALSE(view.dropZone().face().isAnimating());

    // Phase and hover remain as they were, so being hidden has to be reason enough to stop.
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
    // Filters on the application and not on the window, since an event filter on the window would
    // not see the events sent to its children. Counting lasts as long as the object lives.
    explicit LayoutRequestCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~LayoutRequestCounter() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The application filter also sees objects that are not widgets, for which the cast gives
        // null.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::LayoutRequest && widget && widget->window() == m_window)
            ++count;
        // Returning false passes the event on. Swallowing it would stop the very layouts being
        // measured.
        return false;
    }

private:
    // Not owned; the window must outlive the counter, as it does where the counter is declared
    // after the view.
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
    // One pass may post requests that only the next one handles. A fixed count of 20 follows such
    // chains, yet still ends if layouts keep asking for more, where waiting for an empty queue
    // would hang.
    const auto turns = [] {
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
    };
    // The first turns let a change start its motion, settle() brings that to its end, and the last
    // turns deliver the layouts this causes.
    const auto settle = [&] {
        turns();
        view.motion().settle();
        turns();
    };
    // The counter is created only after settling, so requests that belong to the change of look
    // are not held against the resting state.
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

// Counts the paints of any widget of one window that reach outside an area of it (in the window's
// coordinates).
class PaintsOutside : public QObject
{
public:
    // The area is fixed at construction. If the widget it stands for moved later, its paints would
    // begin to count.
    PaintsOutside(QWidget* window, const QRect& area) : m_window(window), m_area(area)
    {
        qApp->installEventFilter(this);
    }
    ~PaintsOutside() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || !widget || widget->window() != m_window)
            return false;
        // A paint event's region is in its widget's own coordinates and has to be shifted into the
        // window's before comparing. mapTo needs the window to be the widget itself or an
        // ancestor, which the check above has made sure of.
        const QRegion painted =
            static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(m_window, QPoint()));
        // Subtracting the area leaves what lies outside it. A paint across the border counts once,
        // one wholly within does not count.
        if (!(painted - QRegion(m_area)).isEmpty())
            ++count;
        return false;
    }

private:
    QWidget* m_window;
    QRect m_area;
};

// The focus context and the live sessions tell the island what it shows again and again, most of
// the time unchanged: an island at rest is drawn again only for what changed. Its face, which
// blinks and breathes on its own, is left out of the count.
TEST(AgentIslandView, AShownIslandAtRestIsDrawnAgainOnlyForWhatChanged)
{
    Island island;
    AgentIslandView& view = island.view;
    const QList<LiveAgentSession> sessions{session(QStringLiteral("/home/u/api")),
                                           session(QStringLiteral("/home/u/web"), true)};
    const FocusInfo focus{42, QStringLiteral("Code"), QStringLiteral("code"), QStringLiteral("main.cpp")};
    island.context.setSessions(sessions);
    island.context.setFocus(focus);
    island.model.setFocusContextKey(QStringLiteral("api"));
    enter(island.model, IslandPhase::idle);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto turns = [] {
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
    };
    turns();
    view.motion().settle();
    turns();
    // Measured after settling, since the face's place could still change during the motion.
    const QRect face(view.face().mapTo(&view, QPoint()), view.face().size());
    // Installed last, so the first paints of the shown window are not counted.
    PaintsOutside paints(&view, face);

    // Repeats the state the island is already in. The voice layer's listening phase is not the
    // island's listening look: with no agent working, no tasks and no mute the island stays quiet,
    // and a change of look would be counted as a paint outside the face.
    island.model.setFocusContextKey(QStringLiteral("api"));
    island.model.setFocusedProject(std::nullopt);
    island.model.setPhase(VoiceLayerPhase::listening);
    island.model.setAgentWorking(false);
    island.model.setRunningTasks(0);
    island.model.setMuted(false);
    island.context.setSessions(sessions);
    island.context.setFocus(focus);
    turns();
    EXPECT_EQ(paints.count, 0) << "the same told again";

    enter(island.model, IslandPhase::thinking);
    turns();
    // Also proves that the counter works: without this, the zero above could come from a filter
    // that sees nothing.
    EXPECT_GT(paints.count, 0) << "a new phase";
}

// Builds the view by hand instead of through Island, because the memoryGraph action has to be
// replaced before the actions are moved into the view.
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
    // Captured by reference in the action that the view keeps, so it is declared before the view
    // and outlives it.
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
    // Of the 14 turns q0 to q13 the last 12 are sent, so the text begins at 14 - 12 = 2. Question
    // and answer are joined by line breaks, oldest first.
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("q2\na2\nq3")));
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("q13\na13")));
    EXPECT_EQ(view.graph().ids().size(), 2);
    EXPECT_TRUE(view.graphView().isAnimating());
    // The tooltip names what the next click will do, so it changes along with the card.
    EXPECT_EQ(view.memoryToggle().toolTip(), QStringLiteral("Вернуться к разговору"));
    EXPECT_EQ(view.memoryToggle().look().text, IslandStyle::lavenderLight());

    view.setHover(false);
    EXPECT_FALSE(view.graphView().isAnimating());
    view.setHover(true);
    // The graph is asked for whenever the card comes into view, by the toggle or by reopening;
    // hiding it with the toggle leaves the count at 2.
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
    // Sampling before the morph has ended would read pixels of a body that is still growing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isMorphing(); }, 5000));
    // Turns a point within a part into one within the grabbed image. Widget coordinates match
    // image pixels only at a device pixel ratio of 1.
    const auto pixel = [&view](const QImage& image, QWidget& part, QPoint at) {
        return image.pixelColor(part.mapTo(&view, at));
    };
    // Allows each colour channel to be off by up to 11 and ignores alpha: 20 against 31 passes, 20
    // against 32 does not.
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
    // Lavender is recognised by its hue and not by an exact colour: blue must exceed green by at
    // least 5.
    const QColor zone = pixel(image, view.dropZone(), {view.dropZone().width() - 30, 20});
    EXPECT_GT(zone.blue(), zone.green() + 4) << "a lavender tint";
    EXPECT_FALSE(view.stepsCard().isVisibleTo(&view));
}

// The widget is larger than the body by the room for its shadow, so mouse moves reach the view
// there too and must be judged by bodyRect().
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
    // Still open only because closing is delayed; the move back onto the body has to come before
    // that delay runs out.
    EXPECT_TRUE(view.isOpen());
    QTest::mouseMove(&view, QPoint(body.center().x(), body.bottom() - 2));
    // Outlasts the delay, so a closing that the return had not cancelled would show here.
    QTest::qWait(AgentIslandView::collapseMs * 2);
    EXPECT_TRUE(view.isOpen());
    QTest::mouseMove(&view, QPoint(body.left() - 20, body.center().y()));
    // The same holds for the shadow at the side. If it counted as the body, the island would stay
    // open and this wait would run into its limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isOpen(); }, 5000));
}

/*
 * Tests the island's animations without waiting for real time. A change to the model or view
 * starts the animations at once; the tests then set each one to a share of its run, read the
 * shape, opacities and pixels in between, and run it to the end. motion.target() gives the shape
 * the island is heading for, while bodyRect() and the shown values give the moment's state.
 * settle() jumps to rest, which is where a scene has to start for its numbers to mean anything.
 * The same approach covers the chips of the files strip, which carry their own animations.
 */
#include "Features/AgentIsland/IslandMotion.h"
#include "Features/AgentIsland/AgentIslandView.h"
#include "Features/AgentIsland/IslandCards.h"
#include "Features/AgentIsland/IslandFiles.h"
#include "Features/AgentIsland/IslandRows.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"

#include <QApplication>
#include <QBitmap>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QVariantAnimation>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Moves an animation to the given share of its run; the whole run ends it.
void runTo(QVariantAnimation* run, double share)
{
    // A failed assertion leaves this helper only; it keeps a missing animation from crashing, but
    // the calling test goes on.
    ASSERT_NE(run, nullptr);
    run->setCurrentTime(int(run->duration() * share));
}

bool motionInk(QColor c)
{
    // Nearly opaque black, with a little room for rounding when the picture is blended.
    return c.alpha() > 250 && c.red() < 8 && c.green() < 8 && c.blue() < 8;
}

void expectBetween(double value, double a, double b, const char* what)
{
    // Both bounds are excluded, so a value that has not started or has already arrived fails. The
    // ends may come in either order, which lets the same check serve growing and shrinking.
    EXPECT_GT(value, std::min(a, b)) << what;
    EXPECT_LT(value, std::max(a, b)) << what;
}

// A shown island at rest.
struct ShownIsland
{
    // The view is built on the model and the context, so they stand before it and are destroyed
    // after it.
    VoiceLayerModel model;
    IslandContext context;
    AgentIslandView view{model, context, {}};

    ShownIsland()
    {
        view.show();
        // An EXPECT because gtest's fatal assertions return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Ends whatever showing the island has started, so that a test sees its own animations
        // alone.
        view.motion().settle();
    }
};

} // namespace

TEST(IslandMotion, EachWatchedValueMovesTheIslandOnItsOwnCurveAndTheFirstChangedWins)
{
    // The values go by position: width, open, showAll, notice, confirm, dropHot, memory. Several
    // neighbours have the same type, so a swapped pair would still compile.
    const IslandWatch rest{300, false, false, std::nullopt, std::nullopt, false, false};
    const auto notice =
        AgentNotice::make(AgentTurnRef{std::nullopt, QStringLiteral("api")}, QStringLiteral("готово"));
    const auto confirm = AssistantConfirm{QStringLiteral("c"), QStringLiteral("Удалить?")};
    const DSAnimation morph = DSAnimation::spring(0.34, 0.86);
    const struct
    {
        const char* name;
        IslandWatch after;
        // Empty when nothing watched has changed and the island should not move.
        std::optional<DSAnimation> curve;
    } cases[] = {
        {"width", {440, false, false, std::nullopt, std::nullopt, false, false}, morph},
        {"open", {300, true, false, std::nullopt, std::nullopt, false, false}, morph},
        {"showAll",
         {300, false, true, std::nullopt, std::nullopt, false, false},
         DSAnimation::spring(0.3, 0.85)},
        {"notice", {300, false, false, notice, std::nullopt, false, false}, IslandMotion::easeOut(0.25)},
        {"confirm", {300, false, false, std::nullopt, confirm, false, false}, IslandMotion::easeOut(0.25)},
        {"dropHot", {300, false, false, std::nullopt, std::nullopt, true, false}, IslandMotion::easeOut(0.2)},
        {"memory",
         {300, false, false, std::nullopt, std::nullopt, false, true},
         DSAnimation::spring(0.3, 0.86)},
        {"width before notice", {440, false, false, notice, std::nullopt, false, false}, morph},
        {"dropHot before memory",
         {300, false, false, std::nullopt, std::nullopt, true, true},
         IslandMotion::easeOut(0.2)},
        {"nothing", rest, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto curve = IslandMotion::curveFor(rest, c.after);
        ASSERT_EQ(curve.has_value(), c.curve.has_value()) << c.name;
        if (!curve)
            continue;
        EXPECT_EQ(curve->durationMs(), c.curve->durationMs()) << c.name;
        // The durations alone could hide a mix-up between springs as close as (0.3, 0.85) and
        // (0.3, 0.86), so the curves are also compared at three points.
        for (double t : {0.1, 0.3, 0.6})
            EXPECT_DOUBLE_EQ(curve->valueAt(t), c.curve->valueAt(t)) << c.name << " at " << t;
    }
    // A notice of the same words is still another notice; the ease-out starts slow at nothing.
    EXPECT_TRUE(IslandMotion::curveFor({300, false, false, notice, std::nullopt, false, false},
                                       {300, false, false, AgentNotice::make(notice.turn, notice.text),
                                        std::nullopt, false, false})
                    .has_value());
    EXPECT_GT(IslandMotion::easeOut(0.2).valueAt(0.5), 0.6);
    EXPECT_EQ(IslandMotion::easeOut(0.2).durationMs(), 200);
}

TEST(IslandMotion, ALeavingRowIsDrawnWhileItFadesAndTheBodyMovesBetweenTheLooks)
{
    ShownIsland island;
    AgentIslandView& view = island.view;
    IslandMotion& motion = view.motion();
    island.model.setPhase(VoiceLayerPhase::thinking);
    motion.settle();
    ASSERT_TRUE(view.activityRow().isVisible());
    // The height at rest before the notice, one end of the movement checked below.
    const int activityHeight = view.bodyRect().height();

    island.model.setNotice(AgentNotice::make(AgentTurnRef{QStringLiteral("/w/api"), QStringLiteral("api")},
                                             QStringLiteral("Тесты прошли"),
                                             QStringLiteral("агент закончил")));
    QVariantAnimation* leaving = motion.rows().fade(&view.activityRow());
    QVariantAnimation* coming = motion.rows().fade(&view.noticeSlot());
    // The fades exist right after setNotice(), before any event is handled, so no real time has
    // passed in them.
    ASSERT_NE(leaving, nullptr);
    ASSERT_NE(coming, nullptr);
    EXPECT_EQ(motion.morph().duration(), 250) << "a notice moves the island on a 0.25 s ease-out";
    EXPECT_TRUE(motion.rows().isLeaving(&view.activityRow()));
    // The target is known as soon as the change is made; it is rounded because the body is
    // measured in whole pixels.
    const int noticeHeight = qRound(motion.target().height);
    // Equal heights would leave nothing between them for the half-way check.
    ASSERT_NE(noticeHeight, activityHeight);

    // The two fades and the body's morph are separate animations, so each has to be brought to the
    // same share by hand.
    for (QVariantAnimation* run : {leaving, coming, &motion.morph()})
        runTo(run, 0.5);
    EXPECT_TRUE(view.activityRow().isVisible()) << "a leaving row is drawn until it has faded";
    expectBetween(motion.rows().opacity(&view.activityRow()), 0, 1, "leaving row's opacity");
    expectBetween(motion.rows().opacity(&view.noticeSlot()), 0, 1, "entering row's opacity");
    const QRect body = view.bodyRect();
    expectBetween(body.height(), activityHeight, noticeHeight, "body height half-way");
    // The widget is resized along with the body at each moment, not once at the end.
    EXPECT_EQ(view.height(), body.height());
    // The outline is drawn at the height of the moment: square top, rounded bottom corners.
    const QImage during = view.grab().toImage();
    // A pixel beside the top left corner is black, while the one in the bottom left corner is
    // mostly clear because of the rounding.
    EXPECT_TRUE(motionInk(during.pixelColor(body.left() + 1, 1)));
    EXPECT_LT(during.pixelColor(body.left(), body.bottom()).alpha(), 128);

    for (QVariantAnimation* run : {leaving, coming, &motion.morph()})
        runTo(run, 1);
    EXPECT_FALSE(view.activityRow().isVisible());
    EXPECT_FALSE(motion.rows().isLeaving(&view.activityRow()));
    // The opacity effect is there for the fade alone; at rest both rows are drawn without it.
    EXPECT_EQ(view.activityRow().graphicsEffect(), nullptr);
    EXPECT_EQ(view.noticeSlot().graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(motion.rows().opacity(&view.noticeSlot()), 1);
    EXPECT_EQ(view.bodyRect().height(), noticeHeight);
    EXPECT_FALSE(view.isMorphing()) << "nothing runs at rest";

    // The activity row comes back into its place above the notice slot once the notice goes.
    island.model.setNotice(std::nullopt);
    motion.settle();
    // The layout places the rows when events are handled, so positions are read after that.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.activityRow().isVisible());
    EXPECT_FALSE(view.noticeSlot().isVisible());
    // The top row is 32 high, so the activity row starts right below it, as it did before the
    // notice.
    EXPECT_EQ(view.activityRow().mapTo(&view, QPoint(0, 0)).y(), 32);
    EXPECT_EQ(view.bodyRect().height(), activityHeight);

    // Closing onto a notice: the open body fades where it was while the notice comes in under
    // the top row.
    island.model.setNotice(
        AgentNotice::make(AgentTurnRef{std::nullopt, QStringLiteral("api")}, QStringLiteral("ещё")));
    view.setHover(true);
    motion.settle();
    QCoreApplication::processEvents();
    // Remembered while the island is open, to compare with the place of the body once it is
    // leaving.
    const int openTop = view.openBody().mapTo(&view, QPoint(0, 0)).y();
    view.setHover(false);
    ASSERT_TRUE(motion.rows().isLeaving(&view.openBody()));
    runTo(motion.rows().fade(&view.openBody()), 0.5);
    QCoreApplication::processEvents();
    // The leaving body no longer takes part in the layout: it keeps its old place, and the notice
    // can already stand at 32, right under the top row. If both were laid out, one would push the
    // other down.
    EXPECT_EQ(view.openBody().mapTo(&view, QPoint(0, 0)).y(), openTop);
    EXPECT_EQ(view.noticeSlot().mapTo(&view, QPoint(0, 0)).y(), 32);
}

TEST(IslandMotion, ALateSizeFromTheWindowSystemMovesNeitherTheBodyNorWhereItIsDrawn)
{
    ShownIsland island;
    AgentIslandView& view = island.view;
    island.model.setPhase(VoiceLayerPhase::thinking);
    view.motion().settle();
    QCoreApplication::processEvents();
    // Taken before the stray size arrives; it is the reference for everything below.
    const QRect body = view.bodyRect();

    // The X server answers each size the island asks for later; an answer for an earlier look
    // (here: a taller one) can arrive after the island has moved on.
    view.windowHandle()->resize(view.width(), view.height() + 20);
    // The size comes back from the window system in its own time. Until the view is 20 pixels
    // taller than its body there is nothing to test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.height() == body.height() + 20; }, 5000));
    EXPECT_EQ(view.bodyRect(), body);
    const QImage drawn = view.grab().toImage();
    // Just above the rounded corner the left edge is still black, so the body was neither moved
    // nor stretched.
    EXPECT_TRUE(motionInk(drawn.pixelColor(body.left() + 1, body.bottom() - 16)));
    // Ten pixels below the body lies inside the 20 added ones, which have to stay clear.
    EXPECT_LT(drawn.pixelColor(body.left() + 1, body.bottom() + 10).alpha(), 128)
        << "nothing is drawn below the body";
}

TEST(IslandMotion, OpeningMovesWidthHeightRadiusAndShadowTogetherAndNothingMovesOffScreen)
{
    ShownIsland island;
    AgentIslandView& view = island.view;
    IslandMotion& motion = view.motion();
    const int closedHeight = view.bodyRect().height();

    view.setHover(true);
    // Opening changes the width as well, and both use the same spring.
    EXPECT_EQ(motion.morph().duration(), DSAnimation::spring(0.34, 0.86).durationMs());
    const IslandMotion::Shape open = motion.target();
    EXPECT_EQ(open.width, 700);
    // A spring covers much of its way early and may run past its end, so an early share is used
    // where the values must lie strictly between the two looks.
    runTo(&motion.morph(), 0.2);
    runTo(motion.rows().fade(&view.openBody()), 0.2);
    // Closed the island is 300 wide with a radius of 16 and no shadow; open it is 700 wide with a
    // radius of 26 and a shadow of 0.45. One morph carries them all, so they must be under way
    // together.
    expectBetween(view.shownWidth(), 300, 700, "width");
    expectBetween(view.bodyRect().height(), closedHeight, open.height, "height");
    expectBetween(view.shownRadius(), 16, 26, "radius");
    expectBetween(view.shadowOpacity(), 0, 0.45, "shadow");
    expectBetween(motion.rows().opacity(&view.openBody()), 0, 1, "open body's opacity");
    EXPECT_EQ(view.bottomRadius(), 26) << "the look's radius is the target's";

    // Hidden half-way, the island takes its look at once and keeps no animation running.
    view.hide();
    // A hidden island has no one to animate for: the values jump to the open look and the fade's
    // effect is removed.
    EXPECT_FALSE(view.isMorphing());
    EXPECT_EQ(view.shownWidth(), 700);
    EXPECT_EQ(view.shownRadius(), 26);
    EXPECT_DOUBLE_EQ(view.shadowOpacity(), 0.45);
    EXPECT_EQ(view.openBody().graphicsEffect(), nullptr);
    // A change made while hidden takes effect within the call, with no morph left over for the
    // next show().
    view.setHover(false);
    EXPECT_FALSE(view.isMorphing());
    EXPECT_EQ(view.shownWidth(), 300);
    // isVisible() would be false for any child of a hidden view; isVisibleTo() tells whether the
    // body itself has been hidden.
    EXPECT_FALSE(view.openBody().isVisibleTo(&view));
    EXPECT_EQ(view.bodyRect().height(), closedHeight);
    view.show();
    EXPECT_FALSE(view.isMorphing());
}

TEST(IslandMotion, MemoryAndFileDragsMoveTheOpenBodysHeightOnTheirOwnCurves)
{
    ShownIsland island;
    AgentIslandView& view = island.view;
    IslandMotion& motion = view.motion();
    view.setHover(true);
    motion.settle();
    // The height with the usual cards, which is also where the drop zone must bring the body back
    // to.
    const int cards = view.bodyRect().height();

    view.toggleMemory();
    EXPECT_EQ(motion.morph().duration(), DSAnimation::spring(0.3, 0.86).durationMs());
    const int memory = qRound(motion.target().height);
    // The card in the body grows from 160 to 214, so the whole island becomes 54 taller.
    EXPECT_EQ(memory, cards + 214 - 160) << "the memory card is taller than the cards";
    // Early again, since the memory card comes in on a spring.
    runTo(&motion.morph(), 0.15);
    expectBetween(view.bodyRect().height(), cards, memory, "height on the way to the memory card");
    runTo(&motion.morph(), 1);
    EXPECT_EQ(view.bodyRect().height(), memory);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.pdf"))});
    // The event is built and sent by hand, so no drag is running; it borrows the data, which
    // therefore has to outlive it.
    QDragEnterEvent enter(QPoint(40, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    ASSERT_TRUE(view.isDropTargeted());
    EXPECT_EQ(motion.morph().duration(), 200) << "a drag moves the island on a 0.2 s ease-out";
    runTo(&motion.morph(), 0.5);
    // The drop zone takes the place of the memory card while the file is over the island, so the
    // body shrinks although the memory is still switched on.
    expectBetween(view.bodyRect().height(), memory, cards, "height on the way to the drop zone");
    runTo(&motion.morph(), 1);
    EXPECT_EQ(view.bodyRect().height(), cards);
    EXPECT_FALSE(view.isMorphing());
}

TEST(IslandMotion, TheFullListOfSessionsCrossFadesWithTheExchangeOnItsOwnSpring)
{
    ShownIsland island;
    AgentIslandView& view = island.view;
    QList<LiveAgentSession> sessions;
    for (const char* cwd : {"/w/a", "/w/b", "/w/c", "/w/d"}) {
        LiveAgentSession session;
        // The part after "/w/" serves as both id and project: "/w/a" becomes "a".
        session.id = session.project = QString::fromUtf8(cwd).mid(3);
        session.cwd = QString::fromUtf8(cwd);
        sessions << session;
    }
    // Four sessions are more than the three tabs, so there is a full list to switch to.
    island.context.setSessions(sessions);
    view.setHover(true);
    view.motion().settle();
    SessionsCard& card = view.sessionsCard();
    ConversationLog& log = card.log();
    ASSERT_TRUE(log.isVisible());

    view.flipShowAll();
    // The card keeps fades of its own, apart from those of the island's rows.
    QVariantAnimation* fade = card.fades().fade(&log);
    ASSERT_NE(fade, nullptr);
    // As long as the island's own curve for the full list, so card and body arrive together.
    EXPECT_EQ(fade->duration(), DSAnimation::spring(0.3, 0.85).durationMs());
    runTo(fade, 0.2);
    EXPECT_TRUE(log.isVisible()) << "the exchange is drawn while the list comes in over it";
    expectBetween(card.fades().opacity(&log), 0, 1, "exchange's opacity");
    runTo(fade, 1);
    EXPECT_FALSE(log.isVisible());

    // Hidden, nothing goes on fading.
    view.flipShowAll();
    // Flipped back, the exchange is on its way in when the view is hidden; it must end fully
    // there, not half faded.
    EXPECT_TRUE(card.fades().isRunning());
    view.hide();
    EXPECT_FALSE(card.fades().isRunning());
    EXPECT_TRUE(log.isVisibleTo(&card));
}

TEST(FilesStrip, ChipsComeAndGoScaledAndFadedAndTheirWidthsMoveOnTheStripsCurve)
{
    // The test passes the lists in itself, so the callback has nothing to do.
    FilesStrip strip([](const QString&) {});
    strip.setMinimumSize(300, 40);
    // The strip has to be on screen, since a hidden one skips its animations, as the end of this
    // test shows.
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    const auto settle = [&strip] {
        // Searches all child entries, so those on their way out are brought to their end as well.
        for (StripEntry* entry : strip.findChildren<StripEntry*>()) {
            if (QVariantAnimation* run = entry->motion())
                runTo(run, 1);
        }
    };
    // Names long enough to fill the room they are given.
    const QString first =
        QStringLiteral("/d/") + QStringLiteral("long").repeated(20) + QStringLiteral(".pdf");
    const QString second =
        QStringLiteral("/d/") + QStringLiteral("name").repeated(20) + QStringLiteral(".md");

    strip.setFiles({first});
    StripEntry* lone = strip.entryOf(strip.chips().value(0));
    ASSERT_NE(lone, nullptr);
    ASSERT_NE(lone->motion(), nullptr);
    EXPECT_EQ(lone->motion()->duration(), 200);
    runTo(lone->motion(), 0.5);
    expectBetween(lone->opacity(), 0, 1, "entering chip's opacity");
    expectBetween(lone->scale(), 0, 1, "entering chip's scale");
    // The room grows along with the chip, so its neighbours slide aside instead of jumping.
    expectBetween(lone->sizeHint().width(), 0, lone->chip()->sizeHint().width(), "entering chip's room");
    settle();
    EXPECT_EQ(lone->chip()->graphicsEffect(), nullptr);
    // The full width of a lone chip, to be compared with its width beside another.
    const int alone = lone->chip()->sizeHint().width();
    EXPECT_EQ(lone->sizeHint().width(), alone);

    // A second file: the first chip's name narrows from 160 to 90 on the way.
    strip.setFiles({first, second});
    ASSERT_EQ(strip.chips().size(), 2);
    // The entry is the same as before: a second file narrows the existing chip and does not
    // replace it.
    runTo(lone->motion(), 0.5);
    const int narrowing = lone->chip()->sizeHint().width();
    settle();
    const int beside = lone->chip()->sizeHint().width();
    // Only the name's room changes, by 70. This holds because the names are longer than either
    // width; a short name would not fill it.
    EXPECT_EQ(alone - beside, 160 - 90);
    expectBetween(narrowing, beside, alone, "chip width half-way");

    // The removed chip is still drawn, smaller and fainter, until its exit ends.
    const QImage before = strip.grab().toImage();
    strip.setFiles({first});
    const QList<StripEntry*> going = strip.leaving();
    ASSERT_EQ(going.size(), 1);
    // Becomes null when the entry is deleted, so it can still be asked after that.
    QPointer<StripEntry> gone = going[0];
    EXPECT_EQ(strip.chips().size(), 1) << "a leaving chip is not among the shown ones";
    runTo(gone->motion(), 0.5);
    EXPECT_TRUE(gone->isVisible());
    expectBetween(gone->opacity(), 0, 1, "leaving chip's opacity");
    expectBetween(gone->scale(), 0, 1, "leaving chip's scale");
    const QImage during = strip.grab().toImage();
    settle();
    EXPECT_TRUE(strip.leaving().isEmpty());
    // Once its exit has ended the entry may be hidden and waiting for deletion, or gone already;
    // either is right.
    EXPECT_FALSE(gone && gone->isVisible());
    // Objects given to deleteLater() are freed by this event, which is delivered here explicitly
    // instead of waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    const QImage after = strip.grab().toImage();
    // The half-way picture differs from both the full strip and the finished one, so the exit is
    // really painted.
    EXPECT_NE(during, after);
    EXPECT_NE(during, before);

    // The counter comes in fading, without scaling, and goes the same way; nothing runs at rest.
    strip.setFiles({QStringLiteral("/d/1"), QStringLiteral("/d/2"), QStringLiteral("/d/3")});
    // Three files leave one chip and the counter, which has an entry of its own in the strip.
    ASSERT_NE(strip.counter(), nullptr);
    StripEntry* counter = strip.entryOf(strip.counter());
    runTo(counter->motion(), 0.5);
    expectBetween(counter->opacity(), 0, 1, "entering counter's opacity");
    EXPECT_DOUBLE_EQ(counter->scale(), 1);
    settle();
    strip.setFiles({QStringLiteral("/d/1")});
    // A leaving counter is no longer reported by counter(), though its entry is still being drawn.
    EXPECT_EQ(strip.counter(), nullptr);
    EXPECT_TRUE(strip.leaving().contains(counter));
    settle();
    for (StripEntry* entry : strip.findChildren<StripEntry*>())
        EXPECT_EQ(entry->motion(), nullptr);

    // Hidden half-way, a chip ends where it was going; off screen a change takes effect at once.
    strip.setFiles({QStringLiteral("/d/1"), QStringLiteral("/d/2")});
    StripEntry* coming = strip.entryOf(strip.chips().value(1));
    ASSERT_NE(coming, nullptr);
    ASSERT_NE(coming->motion(), nullptr);
    strip.hide();
    // Hiding ends the run at its goal: the chip was coming in, so its presence is 1 and not the
    // value of the moment.
    EXPECT_EQ(coming->motion(), nullptr);
    EXPECT_DOUBLE_EQ(coming->presence(), 1);
    strip.setFiles({QStringLiteral("/d/1"), QStringLiteral("/d/2"), QStringLiteral("/d/3")});
    for (StripEntry* entry : strip.findChildren<StripEntry*>())
        EXPECT_EQ(entry->motion(), nullptr);
}

TEST(FilesStrip, TheListOfAllFilesPointsItsArrowAtTheCounter)
{
    QStringList files{QStringLiteral("/d/one.pdf"), QStringLiteral("/d/two.md"),
                      QStringLiteral("/d/three.png")};
    FilesStrip strip([&files](const QString& path) { files.removeAll(path); });
    strip.move(300, 300);
    strip.setMinimumSize(300, 40);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    strip.setFiles(files);
    // The entries are brought to rest first, so that the counter has its final place when the list
    // is lined up with it.
    for (StripEntry* entry : strip.findChildren<StripEntry*>()) {
        if (QVariantAnimation* run = entry->motion())
            runTo(run, 1);
    }
    IslandButton* counter = strip.counter();
    ASSERT_NE(counter, nullptr);
    counter->click();
    FilesPopover* list = strip.list();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());

    // The list is a window of its own, so both places are compared in screen coordinates.
    const QPoint tip = list->mapToGlobal(list->arrowTip());
    const QRect button(counter->mapToGlobal(QPoint(0, 0)), counter->size());
    EXPECT_NEAR(tip.x(), button.center().x(), 1) << "the arrow points at the counter";
    // QRect::bottom() is the last row inside the button, so the tip lies on the first row below: a
    // button from 300 with a height of 24 ends at 323 and the tip is at 324.
    EXPECT_EQ(tip.y(), button.bottom() + 1) << "the arrow sits on the top edge, under the counter";
    // Cut to the outline: the arrow is there, the corners beside it are not.
    const QRegion outline = list->mask();
    // Two rows above the arrow's base, straight under the tip, the mask must be filled.
    EXPECT_TRUE(outline.contains(list->arrowTip() + QPoint(0, FilesPopover::arrowHeight - 2)));
    EXPECT_FALSE(outline.contains(QPoint(1, 1)));
    EXPECT_FALSE(outline.contains(QPoint(list->width() - 2, 1)));
    ASSERT_EQ(strip.listedChips().size(), 3);
    // The chips start below the arrow and a margin of 8, so the arrow's strip stays free of them.
    EXPECT_GE(strip.listedChips()[0]->mapTo(list, QPoint(0, 0)).y(), FilesPopover::arrowHeight + 8);
}

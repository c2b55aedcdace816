/*
 * Lays out chapter bars for given lengths and widths, sends them pointer events and compares the
 * resulting geometry, tooltip and clock position with exact figures. The fixture holds one
 * playback clock on fake players and one host window; bars are created as the host's children and
 * read the clock, so its length and position are set before a bar is built. Pointer events go
 * straight to the widget, which allows positions outside it. The last test builds whole players
 * and checks which timeline they contain and that a click on the bar does not start playback.
 */
#include "Features/MeetingPlayback/MeetingChapterTimeline.h"
#include "Features/MeetingPlayback/ChapterTooltip.h"
#include "Features/MeetingPlayback/MeetingFullscreenView.h"
#include "Features/MeetingPlayback/MeetingPlayer.h"
#include "Features/MeetingPlayback/MeetingPlayerControls.h"
#include "Features/MeetingPlayback/SpeakerTimeline.h"
#include "Platform/Fake/FakeAudioPartsPlayer.h"
#include "Platform/Fake/FakeScreenVideoPlayer.h"
#include "Services/MeetingPlayback/PlaybackClock.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the starts in the order given, sorted or not. The title contains the start, so chapters
// can be told apart by title unless they start at the same second; those are told apart by index.
QList<MeetingChapter> chapters(const QList<qint64>& starts)
{
    QList<MeetingChapter> list;
    for (qint64 start : starts) {
        list.append(MeetingChapter{start, QStringLiteral("Глава с %1").arg(start)});
    }
    return list;
}

void sendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton)
{
    // Follows Qt's convention: on a press the button is already among the held ones, on a release
    // it no longer is, and a plain move holds none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    // Delivered synchronously and without hit testing, so the effect can be checked on the next
    // line and a point left of the bar still reaches it.
    QApplication::sendEvent(widget, &event);
}

// The views have no meta-object of their own, so they are told apart by their C++ type.
template <typename View>
View* descendant(QWidget& root)
{
    for (QWidget* child : root.findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<View*>(child)) {
            return view;
        }
    }
    return nullptr;
}

class MeetingChapterTimelineTest : public ::testing::Test
{
protected:
    // A bar `barWidth` wide for `seconds`, in a shown window, with the clock at `time`.
    MeetingChapterTimeline* makeBar(QList<MeetingChapter> list, qint64 seconds, int barWidth, double time = 0,
                                    MeetingChapterTimeline::Style style = MeetingChapterTimeline::Style::Card)
    {
        clock.setDuration(seconds);
        clock.seek(qint64(time));
        auto* bar = new MeetingChapterTimeline(std::move(list), clock, seconds, style, &host);
        // The widget is wider than the drawn bar by an inset on both sides. Adding it here makes
        // the bar exactly `barWidth` wide, which the round figures in the tests depend on.
        const int inset = MeetingChapterTimeline::horizontalInset(style);
        host.resize(barWidth + 2 * inset + 200, 300);
        bar->setGeometry(100, 200, barWidth + 2 * inset, bar->sizeHint().height());
        host.show();
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        return bar;
    }

    // Moves the pointer over the bar at a point of the bar's own coordinates.
    static void hoverBar(MeetingChapterTimeline* bar, double x)
    {
        const double inset = MeetingChapterTimeline::horizontalInset(MeetingChapterTimeline::Style::Card);
        // 26 is the vertical centre of the segments. The inset is the card style's, so this does
        // not fit a fullscreen bar.
        sendMouse(bar, QEvent::MouseMove, QPointF(x + inset, 26));
    }

    FakeAudioPartsPlayerFactory players;
    FakeScreenVideoPlayerFactory videos;
    PlaybackClock clock{players, videos};
    // Declared last and so destroyed first, together with its child bars, while the clock they
    // were given still exists.
    QWidget host;
};

TEST_F(MeetingChapterTimelineTest, SegmentsPlayedPartsAndPlayheadFollowTheLengthAndTheClock)
{
    struct Expected
    {
        double left;
        double width;
        double played;
    };
    struct Case
    {
        const char* name;
        QList<qint64> starts;
        qint64 seconds;
        int barWidth;
        double time;
        QList<Expected> segments;
        double playheadX;
    };
    // In the first case 180 s over 360 points make 2 points a second. The first chapter spans 120
    // points and gives up 2 for the gap, leaving 118; the last one has no gap and keeps 120. At 90
    // s the playhead is at 180, which is 60 points into the second segment. A segment that would
    // come out at zero or less is 1 point wide: with the starts 0, 80, 40 the second runs from 160
    // back to 80, and the third overlaps the first.
    const QList<Case> cases{
        {"three chapters, half played",
         {0, 60, 120},
         180,
         360,
         90,
         {{0, 118, 118}, {120, 118, 60}, {240, 120, 0}},
         180},
        {"at the end", {0, 60, 120}, 180, 360, 180, {{0, 118, 118}, {120, 118, 118}, {240, 120, 120}}, 360},
        {"the same start twice", {0, 50, 50}, 100, 200, 0, {{0, 98, 0}, {100, 1, 0}, {100, 100, 0}}, 0},
        {"out of order", {0, 80, 40}, 100, 200, 50, {{0, 158, 100}, {160, 1, 0}, {80, 120, 20}}, 100},
        {"a narrow chapter, a late first one",
         {10, 11, 90},
         100,
         100,
         0,
         {{10, 1, 0}, {11, 77, 0}, {90, 10, 0}},
         0},
        {"the last chapter past the end", {0, 150}, 100, 100, 0, {{0, 148, 0}, {150, 1, 0}}, 0},
    };
    for (const Case& c : cases) {
        MeetingChapterTimeline* bar = makeBar(chapters(c.starts), c.seconds, c.barWidth, c.time);
        ASSERT_DOUBLE_EQ(bar->barWidth(), c.barWidth) << c.name;
        for (int i = 0; i < c.segments.size(); ++i) {
            const QRectF segment = bar->segmentRect(i);
            EXPECT_DOUBLE_EQ(segment.left(), c.segments[i].left) << c.name << " #" << i;
            EXPECT_DOUBLE_EQ(segment.width(), c.segments[i].width) << c.name << " #" << i;
            EXPECT_DOUBLE_EQ(bar->playedWidth(i), c.segments[i].played) << c.name << " #" << i;
            EXPECT_DOUBLE_EQ(segment.height(), 8) << c.name << " #" << i;
            EXPECT_DOUBLE_EQ(segment.center().y(), 26) << c.name << " #" << i;
        }
        EXPECT_DOUBLE_EQ(bar->playheadCentre().x(), c.playheadX) << c.name;
        // The host is shared by all the cases, so the old bar must go before the next one is
        // placed over it.
        delete bar;
    }
}

TEST_F(MeetingChapterTimelineTest, HoverNamesTheChapterUnderThePointerWithThePointersTime)
{
    struct Case
    {
        const char* name;
        QList<qint64> starts;
        double x;
        // Set in all the cases, even left of the first start, because the check of the title
        // dereferences it.
        std::optional<int> hovered;
        const char* at;
    };
    // 4000 seconds over 400 points: ten seconds a point.
    const QList<Case> cases{
        {"left of the first start", {100, 600, 600}, 5, 0, "00:50"},
        {"exactly on a start", {100, 600, 1200}, 60, 1, "10:00"},
        {"in the gap before the next", {100, 600, 1200}, 119.5, 1, "19:55"},
        {"the later of two with the same start", {100, 600, 600}, 65, 2, "10:50"},
        {"past an hour", {0, 3000}, 372.5, 1, "1:02:05"},
        {"a fraction of a second is cut off", {0}, 8.99, 0, "01:29"},
        {"left of the bar", {0, 100}, -40, 0, "00:00"},
        {"right of the bar", {0, 100}, 900, 1, "1:06:40"},
    };
    for (const Case& c : cases) {
        MeetingChapterTimeline* bar = makeBar(chapters(c.starts), 4000, 400);
        // Before the time is worked out the position is held within the bar, so -40 gives 0 s and
        // 900 gives 4000 s, shown as 1:06:40. Point 119.5 is 1195 s, still the chapter before the
        // one starting at 1200, and 8.99 is 89.9 s, shown as 01:29.
        hoverBar(bar, c.x);
        EXPECT_EQ(bar->hoveredIndex(), c.hovered) << c.name;
        ASSERT_TRUE(bar->tooltip()) << c.name;
        EXPECT_TRUE(bar->tooltip()->isShowing()) << c.name;
        EXPECT_EQ(bar->tooltip()->title(), chapters(c.starts)[*c.hovered].title) << c.name;
        EXPECT_EQ(bar->tooltip()->at(), QString::fromLatin1(c.at)) << c.name;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(bar, &leave);
        EXPECT_EQ(bar->hoveredIndex(), std::nullopt) << c.name;
        EXPECT_EQ(bar->hoverX(), std::nullopt) << c.name;
        EXPECT_FALSE(bar->tooltip()->isShowing()) << c.name;
        delete bar;
    }
}

TEST_F(MeetingChapterTimelineTest, TheTooltipKeepsClearOfTheEndsAndOnlyTheHoveredSegmentGrows)
{
    MeetingChapterTimeline* bar = makeBar(chapters({0, 60, 120}), 180, 360);
    // Turns the tooltip's centre from the host's coordinates into the bar's own, so it can be
    // compared with the hovered point. It must stay at least 90 points from both ends: hovering at
    // 10 gives 90, at 355 gives 270, and at 200 it follows the pointer.
    const auto tipCentre = [&] {
        const QRect tip = bar->tooltip()->geometry();
        return bar->mapFrom(&host, tip.center()).x() -
               MeetingChapterTimeline::horizontalInset(MeetingChapterTimeline::Style::Card);
    };
    hoverBar(bar, 10);
    EXPECT_NEAR(tipCentre(), 90, 1);
    hoverBar(bar, 355);
    EXPECT_NEAR(tipCentre(), 270, 1);
    hoverBar(bar, 200);
    EXPECT_NEAR(tipCentre(), 200, 1);
    // 10 pt above the top of an unhovered segment.
    const int bottom = bar->mapFrom(&host, bar->tooltip()->geometry().bottomLeft()).y();
    // The top of an 8-point segment in a bar 52 high is at 22, and 10 above that is 12.
    EXPECT_NEAR(bottom - 24, (52 - 8) / 2.0 - 10, 1);
    const auto heights = [&] {
        return QList<double>{bar->segmentRect(0).height(), bar->segmentRect(1).height(),
                             bar->segmentRect(2).height()};
    };
    // The height changes over time, so the test waits for the final values instead of reading them
    // right after the move.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heights() == QList<double>{8, 12, 8}; }));
    // The segment grows evenly up and down, from 22-30 to 20-32, so its centre stays put.
    EXPECT_DOUBLE_EQ(bar->segmentRect(1).center().y(), 26);
    hoverBar(bar, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heights() == QList<double>{8, 8, 12}; }));
}

TEST_F(MeetingChapterTimelineTest, AReleaseSeeksToThePointersTimeWithinTheLength)
{
    MeetingChapterTimeline* bar = makeBar(chapters({0, 60, 120}), 180, 360, 30);
    const double inset = MeetingChapterTimeline::horizontalInset(MeetingChapterTimeline::Style::Card);
    struct Case
    {
        double x;
        double seconds;
    };
    // Not the chapter's start: the time under the pointer; outside the bar, its ends.
    for (const Case& c : {Case{180, 90}, Case{181.9, 90}, Case{0, 0}, Case{-50, 0}, Case{500, 180}}) {
        const double before = clock.time();
        // The press is at 90 s in every case, while the clock starts at 30, so a seek on the press
        // would show at once. Where the button is released decides: 181.9 points are 90.95 s, cut
        // to 90.
        sendMouse(bar, QEvent::MouseButtonPress, QPointF(180 + inset, 26), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(clock.time(), before) << "a press alone seeks nothing";
        sendMouse(bar, QEvent::MouseButtonRelease, QPointF(c.x + inset, 26), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(clock.time(), c.seconds) << c.x;
    }
}

TEST_F(MeetingChapterTimelineTest, PlayersShowTheChapterBarOnlyForMeetingsWithChapters)
{
    clock.setDuration(180);
    Meeting meeting;
    meeting.id = QStringLiteral("m1");
    meeting.durationSeconds = 180;
    MeetingPlayer plain(meeting, clock);
    EXPECT_TRUE(descendant<SpeakerTimeline>(plain));
    EXPECT_FALSE(descendant<MeetingChapterTimeline>(plain));
    meeting.chapters = chapters({0, 60});
    MeetingPlayer card(meeting, clock);
    EXPECT_FALSE(descendant<SpeakerTimeline>(card));
    EXPECT_TRUE(descendant<MeetingChapterTimeline>(card));
    MeetingFullscreenView fullscreen(meeting, clock, [] {});
    fullscreen.resize(1280, 720);
    fullscreen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fullscreen));
    EXPECT_FALSE(descendant<SpeakerTimeline>(fullscreen));
    auto* bar = descendant<MeetingChapterTimeline>(fullscreen);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 44);
    // A click on the bar seeks and leaves playback as it was; the view's own click plays.
    const double inset = MeetingChapterTimeline::horizontalInset(MeetingChapterTimeline::Style::Fullscreen);
    // The middle of the bar is 90 of 180 seconds; rounding to a whole pixel explains the
    // tolerance. Qt passes a mouse event that a widget ignores on to its parent, so the bar has to
    // accept the click to keep the view from starting playback.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPointF(inset + bar->barWidth() / 2, 22).toPoint());
    EXPECT_NEAR(clock.time(), 90, 1);
    EXPECT_FALSE(clock.isPlaying());
}

} // namespace

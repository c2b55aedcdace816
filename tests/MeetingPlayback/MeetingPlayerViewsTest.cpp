#include "Features/MeetingPlayback/FullscreenWindow.h"
#include "Features/MeetingPlayback/MeetingFullscreen.h"
#include "Features/MeetingPlayback/MeetingFullscreenControls.h"
#include "Features/MeetingPlayback/MeetingFullscreenView.h"
#include "Features/MeetingPlayback/MeetingPlayer.h"
#include "Features/MeetingPlayback/MeetingPlayerControls.h"
#include "Features/MeetingPlayback/MeetingPlayerHost.h"
#include "Features/MeetingPlayback/MeetingPlayerStage.h"
#include "Features/MeetingPlayback/PlayerCapsuleButton.h"
#include "Features/MeetingPlayback/PlayerGlyphButton.h"
#include "Features/MeetingPlayback/SegmentTooltipView.h"
#include "Features/MeetingPlayback/SpeakerTimeline.h"
#include "Features/MeetingPlayback/VideoPicture.h"
#include "Platform/Fake/FakeAudioPartsPlayer.h"
#include "Platform/Fake/FakeScreenVideoPlayer.h"
#include "Services/MeetingPlayback/PlaybackClock.h"

#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Meeting sampleMeeting()
{
    Meeting meeting;
    meeting.id = QStringLiteral("m1");
    meeting.title = QStringLiteral("Планёрка");
    meeting.durationSeconds = 1000;
    meeting.participants = {MeetingPerson{QStringLiteral("АК"), QStringLiteral("Анна Котова"), 0x6B5CE7},
                            MeetingPerson{QStringLiteral("ИП"), QStringLiteral("Иван Петров"), 0x2FB67C}};
    meeting.segments = {SpeakerSegment{QStringLiteral("АК"), 0, 100, QStringLiteral("Начнём")},
                        SpeakerSegment{QStringLiteral("ИП"), 110, 200, QStringLiteral("Согласен")},
                        SpeakerSegment{QStringLiteral("??"), 300, 400, QString()}};
    return meeting;
}

// Moves the pointer over the widget at once (the test's own cursor moves arrive late).
void hover(QWidget* widget, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

class MeetingPlayerViewsTest : public ::testing::Test
{
protected:
    void SetUp() override { clock.setDuration(1000); }
    void TearDown() override
    {
        if (MeetingFullscreen::window()) {
            MeetingFullscreen::window()->close();
            QTest::qWait(50);
        }
    }

    FakeAudioPartsPlayerFactory players;
    FakeScreenVideoPlayerFactory videos;
    PlaybackClock clock{players, videos};
};

TEST_F(MeetingPlayerViewsTest, ClicksOnTheTimeLineSeekTheClock)
{
    QWidget host;
    host.resize(1016, 200);
    SpeakerTimeline timeline(sampleMeeting(), clock, SpeakerTimeline::Style::Card, &host);
    timeline.setGeometry(0, 100, 1000, timeline.sizeHint().height());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    struct Case
    {
        int x;
        double time;
    };
    // Bar clicks seek to their place; a click on a marker seeks to its turn's start.
    for (const Case& c : {Case{0, 0}, Case{999, 999}, Case{750, 750}, Case{250, 250}}) {
        QTest::mouseClick(&timeline, Qt::LeftButton, {}, QPoint(c.x, 48));
        EXPECT_DOUBLE_EQ(clock.time(), c.time) << c.x;
    }
    const QPointF marker = timeline.markerCentre(1);
    QTest::mouseClick(&timeline, Qt::LeftButton, {}, marker.toPoint());
    EXPECT_DOUBLE_EQ(clock.time(), 110.0);
    EXPECT_EQ(timeline.pinned(), (QList<int>{0, 1, 2}));
}

TEST_F(MeetingPlayerViewsTest, HoveringAMarkerShowsItsTurnAndLeavingClearsIt)
{
    QWidget host;
    host.resize(1000, 200);
    SpeakerTimeline timeline(sampleMeeting(), clock, SpeakerTimeline::Style::Fullscreen, &host);
    timeline.setGeometry(0, 100, 1000, timeline.sizeHint().height());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    hover(&timeline, timeline.markerCentre(0));
    EXPECT_EQ(timeline.hoveredSegment(), 0);
    hover(&timeline, timeline.markerCentre(1));
    EXPECT_EQ(timeline.hoveredSegment(), 1);
    // The unknown speaker's turn has no marker.
    hover(&timeline, timeline.markerCentre(2));
    EXPECT_EQ(timeline.hoveredSegment(), std::nullopt);
    // The full-screen line keeps its seeks within the length.
    QTest::mouseClick(&timeline, Qt::LeftButton, {}, QPoint(999, 41));
    EXPECT_DOUBLE_EQ(clock.time(), 999.0);
}

TEST_F(MeetingPlayerViewsTest, TheCardsButtonsDriveTheClockAndFollowIt)
{
    MeetingPlayer card(sampleMeeting(), clock);
    card.resize(640, 520);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    MeetingPlayerControls* controls = card.controls();
    EXPECT_EQ(controls->speedButton()->text(), QStringLiteral("1×"));
    for (const QString& label : {QStringLiteral("1.5×"), QStringLiteral("2×"), QStringLiteral("1×")}) {
        QTest::mouseClick(controls->speedButton(), Qt::LeftButton);
        EXPECT_EQ(controls->speedButton()->text(), label);
    }
    EXPECT_EQ(controls->playButton()->glyph(), PlayerGlyph::Kind::Play);
    QTest::mouseClick(controls->playButton(), Qt::LeftButton);
    EXPECT_TRUE(clock.isPlaying());
    EXPECT_EQ(controls->playButton()->glyph(), PlayerGlyph::Kind::Pause);
    QTest::mouseClick(card.stage(), Qt::LeftButton);
    EXPECT_FALSE(clock.isPlaying());
    // Without audio the stage says that time only runs on a timer; with audio it says nothing.
    EXPECT_FALSE(card.stage()->toolTip().isEmpty());
    players.lengths = {{QUrl(QStringLiteral("https://media.example/a.m4a")), 30.0}};
    QCoro::waitFor(clock.load({QUrl(QStringLiteral("https://media.example/a.m4a"))}));
    EXPECT_TRUE(card.stage()->toolTip().isEmpty());
}

TEST_F(MeetingPlayerViewsTest, TheFullscreenPlayerOpensOnceAndEscapeClosesItWithoutPausing)
{
    MeetingPlayer card(sampleMeeting(), clock);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    QTest::mouseClick(card.controls()->fullscreenButton(), Qt::LeftButton);
    FullscreenWindow* window = MeetingFullscreen::window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("kestro.meeting-fullscreen"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    MeetingFullscreen::show(sampleMeeting(), clock);
    EXPECT_EQ(MeetingFullscreen::window(), window);

    auto* view = window->findChild<MeetingFullscreenView*>();
    ASSERT_NE(view, nullptr);
    auto* controls = view->controls();
    QTest::mouseClick(controls->playButton(), Qt::LeftButton);
    EXPECT_TRUE(clock.isPlaying());
    clock.seek(150);
    EXPECT_TRUE(controls->speakerName()->isVisibleTo(controls));
    EXPECT_EQ(controls->speakerName()->text(), QStringLiteral("Иван Петров"));
    clock.seek(250);
    EXPECT_FALSE(controls->speakerName()->parentWidget()->isVisibleTo(controls));

    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return MeetingFullscreen::window() == nullptr; }, 5000));
    EXPECT_TRUE(clock.isPlaying());
    MeetingFullscreen::show(sampleMeeting(), clock);
    ASSERT_NE(MeetingFullscreen::window(), nullptr);
    QTest::mouseClick(
        MeetingFullscreen::window()->findChild<MeetingFullscreenView*>()->controls()->exitButton(),
        Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return MeetingFullscreen::window() == nullptr; }, 5000));
}

TEST_F(MeetingPlayerViewsTest, FullscreenControlsShowOnlyInTheBottomBand)
{
    MeetingFullscreenView view(sampleMeeting(), clock, [] {});
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.controlsShown());
    struct Case
    {
        int y;
        bool shown;
    };
    for (const Case& c : {Case{100, false}, Case{601, true}, Case{600, false}, Case{790, true}}) {
        hover(&view, QPointF(100, c.y));
        EXPECT_EQ(view.controlsShown(), c.shown) << c.y;
    }
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(600, 100));
    EXPECT_TRUE(clock.isPlaying());
}

// Whatever the window's height, the speaker and the caption under it stand whole above the
// controls and their veil.
TEST_F(MeetingPlayerViewsTest, TheFullscreenSpeakerStandsWholeAboveTheControls)
{
    MeetingFullscreenView view(sampleMeeting(), clock, [] {});
    view.show();
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080), QSize(1024, 600)}) {
        view.resize(size);
        const QRectF column = view.speakerColumn();
        const QRect controls = view.controls()->geometry();
        EXPECT_GE(column.top(), 0) << size.height();
        EXPECT_LT(column.bottom(), controls.top()) << size.height() << ": the column reaches the time line";
        EXPECT_LE(column.bottom(), size.height()) << size.height();
    }
}

} // namespace

namespace {

TEST(MeetingPlayerHostTest, ThePagesPlayerLoadsTheAudioAndKeepsTheClockWithinTheLength)
{
    FakeAudioPartsPlayerFactory players;
    FakeScreenVideoPlayerFactory videos;
    const QUrl part(QStringLiteral("https://media.example/audio-0.m4a"));
    players.lengths = {{part, 1200.4}};
    MeetingPlayerHost host(sampleMeeting(), players, videos);
    ASSERT_NE(host.card(), nullptr);
    EXPECT_EQ(host.duration(), 1000);
    host.seek(5000);
    EXPECT_DOUBLE_EQ(host.clock().time(), 1000.0);
    host.setMedia(MeetingPlayback{{part}, {}});
    ASSERT_TRUE(QTest::qWaitFor([&host] { return host.clock().hasAudio(); }, 5000));
    EXPECT_EQ(host.duration(), 1200);
    host.clock().play();
    host.pause();
    EXPECT_FALSE(host.clock().isPlaying());
}

} // namespace

TEST_F(MeetingPlayerViewsTest, TheStageSettlesOnTheNewSpeakerAfterAChange)
{
    MeetingPlayerStage stage(sampleMeeting(), clock);
    stage.resize(560, 300);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    EXPECT_EQ(stage.shownSpeaker(), QStringLiteral("АК"));
    EXPECT_DOUBLE_EQ(stage.speakerProgress(), 1);

    clock.seek(150);
    EXPECT_EQ(stage.shownSpeaker(), QStringLiteral("ИП"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.speakerProgress() == 1; }, 5000));
    EXPECT_EQ(stage.shownSpeaker(), QStringLiteral("ИП"));

    clock.seek(250);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.speakerProgress() == 1; }, 5000));
    EXPECT_EQ(stage.shownSpeaker(), std::nullopt);
    EXPECT_DOUBLE_EQ(stage.videoOpacity(), 0);
}

TEST_F(MeetingPlayerViewsTest, AHoveredMarkerSettlesAtItsGrownScaleAndBack)
{
    const std::pair<SpeakerTimeline::Style, double> styles[] = {{SpeakerTimeline::Style::Card, 1.18},
                                                                {SpeakerTimeline::Style::Fullscreen, 1.35}};
    for (const auto& entry : styles) {
        const SpeakerTimeline::Style style = entry.first;
        const double grown = entry.second;
        QWidget host;
        host.resize(1016, 200);
        SpeakerTimeline timeline(sampleMeeting(), clock, style, &host);
        timeline.setGeometry(0, 100, 1000, timeline.sizeHint().height());
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        EXPECT_DOUBLE_EQ(timeline.markerScale(1), 1) << grown;

        hover(&timeline, timeline.markerCentre(1));
        ASSERT_EQ(timeline.hoveredSegment(), 1) << grown;
        ASSERT_TRUE(QTest::qWaitFor([&] { return timeline.markerScale(1) == grown; }, 5000)) << grown;

        hover(&timeline, QPointF(990, 5));
        EXPECT_EQ(timeline.hoveredSegment(), std::nullopt) << grown;
        ASSERT_TRUE(QTest::qWaitFor([&] { return timeline.markerScale(1) == 1; }, 5000)) << grown;
    }
}

TEST_F(MeetingPlayerViewsTest, TheCardsTooltipFadesInOverAHoveredMarkerAndOutWhenLeft)
{
    QWidget host;
    host.resize(1016, 200);
    SpeakerTimeline timeline(sampleMeeting(), clock, SpeakerTimeline::Style::Card, &host);
    timeline.setGeometry(0, 100, 1000, timeline.sizeHint().height());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    hover(&timeline, timeline.markerCentre(0));
    SegmentTooltipView* tooltip = nullptr;
    for (QWidget* child : host.findChildren<QWidget*>()) {
        tooltip = tooltip ? tooltip : dynamic_cast<SegmentTooltipView*>(child);
    }
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tooltip->opacity() == 1; }, 5000));

    hover(&timeline, QPointF(990, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tooltip->isVisible(); }, 5000));
    EXPECT_DOUBLE_EQ(tooltip->opacity(), 0);
}

namespace {

// The colour a view's picture paints at the middle of its area.
QColor paintedMiddle(const VideoPicture& picture)
{
    QImage canvas(40, 30, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.paint(painter, QRectF(0, 0, 40, 30));
    painter.end();
    return canvas.pixelColor(20, 15);
}

QImage filled(const QColor& colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// A view shows the pictures of the player it follows; once it follows another, a picture the one
// left behind still sends is not shown, and the view is black until the new one sends its own.
TEST(VideoPictureTest, ShowsOnlyThePicturesOfThePlayerItFollows)
{
    FakeScreenVideoPlayer first(QUrl(QStringLiteral("https://media.example/screen-0.mp4")));
    FakeScreenVideoPlayer second(QUrl(QStringLiteral("https://media.example/screen-1.mp4")));
    VideoPicture picture;
    int updates = 0;
    QObject::connect(&picture, &VideoPicture::updated, [&updates] { ++updates; });

    picture.follow(&first);
    EXPECT_TRUE(picture.isShown());
    EXPECT_EQ(paintedMiddle(picture), QColor(Qt::black));
    first.show(filled(Qt::red));
    EXPECT_EQ(paintedMiddle(picture), QColor(Qt::red));

    picture.follow(&second);
    EXPECT_EQ(paintedMiddle(picture), QColor(Qt::black));
    const int updatesBefore = updates;
    first.show(filled(Qt::blue));
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(paintedMiddle(picture), QColor(Qt::black));
    second.show(filled(Qt::green));
    EXPECT_EQ(paintedMiddle(picture), QColor(Qt::green));

    picture.follow(nullptr);
    EXPECT_FALSE(picture.isShown());
    EXPECT_EQ(paintedMiddle(picture), QColor(Qt::black));
}

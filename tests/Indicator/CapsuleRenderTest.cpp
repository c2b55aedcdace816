#include "CompanionStates.h"
#include "Features/Indicator/BrainBadge.h"
#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/MeetingTimer.h"
#include "Features/Indicator/PulseRing.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Shared/Styles/DSPulseClock.h"
#include "Shared/Styles/DSReduceMotion.h"

#include <gtest/gtest.h>

#include "PaintAreas.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRegion>
#include <QTest>
#include <QTimeZone>

namespace {

using Id = CapsuleElement::Id;

// A fixed moment: every animated look is drawn for it.
constexpr double kTime = 1000.0;

bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

// Whether any pixel of `area` has the colour: for marks whose exact pixels antialiasing decides.
bool anyNear(const QImage& image, const QRect& area, const QColor& expected, int tolerance)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(image.pixelColor(x, y), expected, tolerance)) {
                return true;
            }
        }
    }
    return false;
}

struct Probe
{
    QPoint at;
    QColor colour;
    int tolerance = 8;
};

struct RenderCase
{
    const char* name;
    std::function<void(RecordingOverlayModel&)> setUp;
    int width;
    bool hovered;
    std::vector<Probe> probes;
    // Areas that must hold a pixel of a colour somewhere (symbols, marks, waves).
    std::vector<Probe> somewhere;
    std::vector<QPoint> transparent;
};

class CapsuleRenderTest : public ::testing::TestWithParam<RenderCase>
{};

QColor ink()
{
    return IndicatorStyle::ink;
}

} // namespace

TEST_P(CapsuleRenderTest, DrawsThePhase)
{
    // Changes of shape land at once, so what is drawn is the settled capsule.
    DSReduceMotion::instance().setOverride(true);
    const RenderCase& c = GetParam();
    RecordingOverlayModel model;
    c.setUp(model);
    CapsuleRow row(model);
    row.setClock([] { return kTime; });
    row.resize(c.width, 48);
    if (c.hovered) {
        row.hover(true);
    }
    const QImage image = row.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(c.width, 48));
    for (const Probe& probe : c.probes) {
        EXPECT_TRUE(near(image.pixelColor(probe.at), probe.colour, probe.tolerance))
            << "at " << probe.at.x() << "," << probe.at.y() << " is "
            << image.pixelColor(probe.at).name(QColor::HexArgb).toStdString() << ", expected "
            << probe.colour.name(QColor::HexArgb).toStdString();
    }
    for (const Probe& probe : c.somewhere) {
        const QRect area(probe.at - QPoint(8, 8), QSize(17, 17));
        EXPECT_TRUE(anyNear(image, area, probe.colour, probe.tolerance))
            << "no " << probe.colour.name().toStdString() << " around " << probe.at.x() << ","
            << probe.at.y();
    }
    for (const QPoint& point : c.transparent) {
        EXPECT_EQ(image.pixelColor(point).alpha(), 0) << "at " << point.x() << "," << point.y();
    }
}

// Frames for a 190-point panel: an 80-point centre spans 55...135 and 9...39; the trailing side
// starts at 143. For 260 points the centre spans 90...170.
INSTANTIATE_TEST_SUITE_P(
    Table, CapsuleRenderTest,
    ::testing::Values(
        RenderCase{"Bubble",
                   [](auto& m) { m.setState(OverlayState::bubble()); },
                   190,
                   false,
                   {{{95, 28}, IndicatorStyle::idleDots, 30}, {{78, 28}, ink()}},
                   {},
                   {{95, 4}, {50, 28}, {150, 24}}},
        RenderCase{"BubbleExpanded",
                   [](auto& m) {
                       m.setState(OverlayState::bubble());
                       m.onSecretaryTapped = [] {};
                       m.onAgentTapped = [] {};
                   },
                   190,
                   true,
                   // Mic 80...110, agent 42...72, secretary 118...148; the secretary's rings.
                   {{{95, 12}, ink()}, {{57, 12}, ink()}, {{133, 24}, Qt::white, 20}, {{133, 18}, ink(), 20}},
                   {{{95, 24}, Qt::white, 40}, {{57, 24}, Qt::white, 40}},
                   {{160, 24}}},
        RenderCase{"ListeningWithLevelAndStop",
                   [](auto& m) {
                       m.setIsSessionReady(true);
                       m.setMicAmplitude(1.0f);
                       m.onStopRecording = [] {};
                       m.setState(OverlayState::listening());
                   },
                   190,
                   false,
                   // Ink body, lavender halo, a tall white bar in the middle, the stop's disc and square.
                   {{{60, 24}, ink()}, {{158, 13}, IndicatorStyle::lavender, 10}, {{158, 24}, Qt::white, 10}},
                   {{{95, 24}, Qt::white, 40}},
                   {{20, 24}}},
        RenderCase{"Processing",
                   [](auto& m) { m.setState(OverlayState::processing()); },
                   190,
                   false,
                   {{{62, 24}, ink()}},
                   // The dots hop, so they are lavender dimmed towards the ink.
                   {{{95, 24}, IndicatorStyle::lavenderLight, 60}},
                   {{40, 24}, {150, 24}}},
        RenderCase{"Done",
                   [](auto& m) { m.setState(OverlayState::done()); },
                   190,
                   false,
                   {{{68, 24}, ink()}},
                   {{{95, 24}, IndicatorStyle::lavenderLight, 40}},
                   {{45, 24}}},
        RenderCase{"ErrorInItsTone",
                   [](auto& m) { m.setState(OverlayState::error(OverlayError::connection("offline"))); },
                   190,
                   false,
                   {{{95, 24}, IndicatorStyle::amber}, {{76, 24}, ink()}},
                   {},
                   {{60, 24}}},
        RenderCase{
            "MeetingWithTimerStopAndScreen",
            [](auto& m) {
                m.setMeetingStartedAt(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())
                                          .addMSecs(qint64((kTime - 222) * 1000)));
                m.setMicAmplitude(1.0f);
                m.onStopRecording = [] {};
                m.onScreenRecordTapped = [] {};
                m.setMeetingMode(true);
                m.setState(OverlayState::listening());
            },
            320,
            false,
            // Centre 120...200, timer 208...278, stop 286...316, screen 82...112.
            {{{125, 24}, ink()}, {{212, 24}, ink()}, {{301, 13}, IndicatorStyle::red, 10}, {{97, 12}, ink()}},
            {{{160, 24}, IndicatorStyle::red, 40}, {{230, 24}, Qt::white, 40}, {{97, 24}, Qt::white, 60}},
            {{40, 24}}},
        RenderCase{"MeetingRecordingTheScreen",
                   [](auto& m) {
                       m.onScreenRecordTapped = [] {};
                       m.setIsScreenRecording(true);
                       m.setMeetingMode(true);
                       m.setState(OverlayState::listening());
                   },
                   320,
                   false,
                   // The red dot sits 8 points right of and above the screen button's centre (97, 24).
                   {{{105, 16}, IndicatorStyle::red, 12}},
                   {},
                   {{40, 24}}},
        RenderCase{"AgentWithItsButtons",
                   [](auto& m) {
                       m.onAgentSwitchTapped = [] {};
                       m.onAgentMuteTapped = [] {};
                       companion(m).setMuted(true);
                       m.setAgentBrainID(QStringLiteral("grok"));
                       setCompanionOn(m, true);
                       m.setState(OverlayState::bubble());
                   },
                   260,
                   false,
                   // Switch 14...44 on the grok disc, mute 52...82 in red, stop 178...208.
                   {{{29, 12}, BrainBadge::background(QStringLiteral("grok"))},
                    {{67, 12}, IndicatorStyle::red, 10},
                    {{193, 13}, IndicatorStyle::lavender, 10},
                    {{95, 24}, ink()}},
                   {{{29, 24}, Qt::white, 40}, {{67, 24}, Qt::white, 40}},
                   {{6, 24}, {230, 24}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CapsuleRenderTest, AgentWaveRingOnlyWhileItHears)
{
    DSReduceMotion::instance().setOverride(true);
    RecordingOverlayModel model;
    setCompanionOn(model, true);
    model.setState(OverlayState::bubble());
    CapsuleRow waiting(model);
    waiting.setClock([] { return kTime; });
    waiting.resize(190, 48);
    const int shadowOnly = waiting.grab().toImage().pixelColor(53, 24).alpha();
    companion(model).setHearing(true);
    CapsuleRow hearing(model);
    hearing.setClock([] { return kTime; });
    hearing.resize(190, 48);
    const int halo = hearing.grab().toImage().pixelColor(53, 24).alpha();
    // The lavender halo at 18 % over the shadow.
    EXPECT_GT(halo - shadowOnly, 25);
    EXPECT_LT(halo, 120);
}

// The agent capsule at rest: switch and mute buttons, the still waiting wave, the pulsing stop.
void restingAgent(RecordingOverlayModel& model)
{
    model.onAgentSwitchTapped = [] {};
    model.onAgentMuteTapped = [] {};
    setCompanionOn(model, true);
    model.setState(OverlayState::bubble());
}

TEST(CapsuleFramesTest, AFrameRedrawsTheStopButtonAloneAndNothingWhileHidden)
{
    DSReduceMotion::instance().setOverride(true);
    RecordingOverlayModel model;
    restingAgent(model);
    CapsuleRow row(model);
    row.resize(260, 48);
    EXPECT_EQ(row.frameInterval(), std::chrono::milliseconds(0)) << "not shown yet";
    PaintAreas areas;
    row.installEventFilter(&areas);
    row.show();
    EXPECT_GT(row.frameInterval(), std::chrono::milliseconds(0));
    const QRegion whole(row.rect());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(areas.regions.begin(), areas.regions.end(),
                               [&](const QRegion& region) { return region != whole; });
        },
        5000));
    const QRegion frame = *std::find_if(areas.regions.begin(), areas.regions.end(),
                                        [&](const QRegion& region) { return region != whole; });
    EXPECT_TRUE(frame.contains(row.element(Id::AgentStop)->frame.toAlignedRect()));
    EXPECT_FALSE(frame.intersects(row.element(Id::AgentMuteButton)->frame.toAlignedRect()));
    EXPECT_FALSE(frame.intersects(row.element(Id::AgentSwitchButton)->frame.toAlignedRect()));

    row.hide();
    EXPECT_EQ(row.frameInterval(), std::chrono::milliseconds(0));
    // A look without anything that moves needs no frames even when shown.
    setCompanionOn(model, false);
    row.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(row.phase(), CapsuleRow::Phase::Idle);
    EXPECT_EQ(row.frameInterval(), std::chrono::milliseconds(0));
}

// What moves in steps is drawn again only when its step changes: a resting agent's clock runs at
// the pulse ring's pace and, while the ring keeps its look, sends no paint; in a meeting the wave
// is drawn on every frame and the timer beside it only when its tick changes.
TEST(CapsuleFramesTest, APulseAndATimerAreDrawnOnlyWhenTheirStepChanges)
{
    DSReduceMotion::instance().setOverride(true);
    // Ahead of the time the rows take their timer's start from when they are built.
    double now = std::floor(DSPulseClock::referenceSeconds(QDateTime::currentDateTimeUtc())) + 1000.01;
    RecordingOverlayModel agentModel;
    restingAgent(agentModel);
    CapsuleRow agent(agentModel);
    agent.setClock([&now] { return now; });
    agent.resize(260, 48);
    agent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&agent));
    EXPECT_EQ(agent.frameInterval(), std::chrono::milliseconds(PulseRing::kStepMs));
    PaintAreas areas;
    agent.installEventFilter(&areas);
    QTest::qWait(PulseRing::kStepMs * 4);
    areas.regions.clear();
    QTest::qWait(PulseRing::kStepMs * 4);
    EXPECT_TRUE(areas.regions.empty()) << "the ring kept its look";
    now += PulseRing::kPeriod / PulseRing::kSteps;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !areas.regions.empty(); }, 5000));
    EXPECT_TRUE(areas.regions.front().contains(agent.element(Id::AgentStop)->frame.toAlignedRect()));
    agent.hide();

    RecordingOverlayModel meetingModel;
    meetingModel.setMicAmplitude(1.0f);
    meetingModel.onStopRecording = [] {};
    meetingModel.setMeetingMode(true);
    meetingModel.setState(OverlayState::listening());
    CapsuleRow meeting(meetingModel);
    meeting.setClock([&now] { return now; });
    meeting.resize(320, 48);
    meeting.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&meeting));
    PaintAreas meetingAreas;
    meeting.installEventFilter(&meetingAreas);
    // The timer's middle, beyond what the wave and the stop beside it may draw over.
    const QPoint timer = meeting.element(Id::Timer)->frame.toAlignedRect().center();
    const QRectF pill = meeting.element(Id::MeetingPill)->frame;
    const QRect wave = pill.adjusted(pill.height() / 2, 0, -pill.height() / 2, 0).toAlignedRect();
    // The first frames may still catch a step of the timer or the ring since its last redraw.
    ASSERT_TRUE(QTest::qWaitFor([&] { return meetingAreas.regions.size() >= 3; }, 5000));
    meetingAreas.regions.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return meetingAreas.regions.size() >= 3; }, 5000));
    for (const QRegion& region : meetingAreas.regions) {
        EXPECT_TRUE(region.contains(wave));
        EXPECT_FALSE(region.contains(timer));
    }
    now += MeetingTimer::kTick * 1.5;
    meetingAreas.regions.clear();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(meetingAreas.regions.begin(), meetingAreas.regions.end(),
                               [&](const QRegion& region) { return region.contains(timer); });
        },
        5000));
}

// The mixer's levels move the meeting's wave alone: a level written, new or the same, lays nothing
// out again and draws nothing of its own, and the next frame draws the wave at the new level, in
// the flat middle of its pill only.
TEST(CapsuleFramesTest, ALevelRedrawsTheWaveAlone)
{
    DSReduceMotion::instance().setOverride(true);
    RecordingOverlayModel model;
    model.setMicAmplitude(0.05f);
    model.onStopRecording = [] {};
    model.setMeetingMode(true);
    model.setState(OverlayState::listening());
    CapsuleRow row(model);
    row.setClock([] { return kTime; });
    row.resize(320, 48);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    const QRectF pill = row.element(Id::MeetingPill)->frame;
    // The flat middle of the pill, between its round ends, where the bars are.
    const QRect wave = pill.adjusted(pill.height() / 2, 0, -pill.height() / 2, 0).toAlignedRect();
    const QRect leftEnd = QRectF(pill.topLeft(), QSizeF(pill.height() / 2 - 1, pill.height())).toRect();
    const QPoint timer = row.element(Id::Timer)->frame.toAlignedRect().center();
    const QImage quiet = row.grab(wave).toImage();
    PaintAreas areas;
    row.installEventFilter(&areas);
    ASSERT_TRUE(QTest::qWaitFor([&] { return areas.regions.size() >= 2; }, 5000));
    areas.regions.clear();
    for (const float level : {0.9f, 0.9f, 1.0f}) {
        model.setMicAmplitude(level);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !areas.regions.empty(); }, 5000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return areas.regions.size() >= 4; }, 5000));
    for (const QRegion& region : areas.regions) {
        EXPECT_TRUE(region.contains(wave));
        EXPECT_FALSE(region.contains(timer)) << "a level drew the whole row";
        EXPECT_EQ(region.boundingRect(), wave) << "a frame draws the wave inside its pill";
        EXPECT_FALSE(region.intersects(leftEnd))
            << "a frame draws the pill's round end, where the buttons' shadows beside it lie";
    }
    EXPECT_NE(row.grab(wave).toImage(), quiet) << "the wave shows the new level";
}

TEST(CapsuleFramesTest, TheButtonsUnderTheStopFollowEveryChange)
{
    DSReduceMotion::instance().setOverride(true);
    const auto drawn = [](RecordingOverlayModel& model, bool hoverMute) {
        CapsuleRow row(model);
        row.setClock([] { return kTime; });
        row.resize(260, 48);
        if (hoverMute) {
            const QPointF mute = row.element(Id::AgentMuteButton)->frame.center();
            QMouseEvent move(QEvent::MouseMove, mute, row.mapToGlobal(mute), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(&row, &move);
        }
        return row.grab().toImage();
    };
    RecordingOverlayModel model;
    restingAgent(model);
    CapsuleRow row(model);
    row.setClock([] { return kTime; });
    row.resize(260, 48);
    const QImage resting = row.grab().toImage();
    EXPECT_EQ(resting, drawn(model, false));

    // A published change (the mute turns red) and a hover (the button grows) both reach the
    // picture of the row that drew them before.
    companion(model).setMuted(true);
    QCoreApplication::processEvents();
    const QImage muted = row.grab().toImage();
    EXPECT_NE(muted, resting);
    EXPECT_EQ(muted, drawn(model, false));
    const QPointF mute = row.element(Id::AgentMuteButton)->frame.center();
    QMouseEvent move(QEvent::MouseMove, mute, row.mapToGlobal(mute), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &move);
    const QImage hovered = row.grab().toImage();
    EXPECT_NE(hovered, muted);
    EXPECT_EQ(hovered, drawn(model, true));
}

TEST(CapsuleRenderTest, HoveredButtonGrowsWithoutMovingItsNeighbours)
{
    DSReduceMotion::instance().setOverride(true);
    RecordingOverlayModel model;
    model.setState(OverlayState::bubble());
    model.onAgentTapped = [] {};
    CapsuleRow row(model);
    row.setClock([] { return kTime; });
    row.resize(190, 48);
    row.hover(true);
    const QRectF agent = row.element(Id::AgentButton)->frame;
    const QRectF mic = row.element(Id::MicButton)->frame;
    // 3 points outside the resting disc: empty until the button grows to 1.22 (18.3 points).
    const QPoint outside(qRound(agent.center().x()), qRound(agent.top() - 2));
    EXPECT_LT(row.grab().toImage().pixelColor(outside).alpha(), 200);
    QMouseEvent move(QEvent::MouseMove, agent.center(), row.mapToGlobal(agent.center()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &move);
    ASSERT_EQ(row.hoveredItem(), CapsuleItem::Agent);
    EXPECT_TRUE(near(row.grab().toImage().pixelColor(outside), IndicatorStyle::ink, 8));
    EXPECT_EQ(row.element(Id::AgentButton)->frame, agent);
    EXPECT_EQ(row.element(Id::MicButton)->frame, mic);
}

// The capsule's outline, which an overlay cut to it shows without a compositor, is the outline of
// what it draws at least half opaque: told from its elements' shapes, it matches the picture's own
// (give or take the antialiased edge), for a meeting and for the companion at rest.
TEST(CapsuleRenderTest, TheOutlineFromTheShapesIsTheOutlineOfThePicture)
{
    DSReduceMotion::instance().setOverride(true);
    for (const bool meeting : {true, false}) {
        SCOPED_TRACE(meeting ? "meeting" : "companion at rest");
        RecordingOverlayModel model;
        if (meeting) {
            model.onStopRecording = [] {};
            model.setMeetingMode(true);
            model.setState(OverlayState::listening());
        } else {
            restingAgent(model);
        }
        CapsuleRow row(model);
        row.setRingsShown(false);
        row.setClock([] { return kTime; });
        row.resize(meeting ? 320 : 260, 48);
        const QImage picture = row.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRegion told = *row.outlineIn(row.rect());
        int differing = 0;
        int inside = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const bool drawn = qAlpha(picture.pixel(x, y)) >= 128;
                inside += drawn ? 1 : 0;
                differing += drawn != told.contains(QPoint(x, y)) ? 1 : 0;
            }
        }
        ASSERT_GT(inside, 1000);
        EXPECT_LT(differing, inside / 20) << differing << " of " << inside << " pixels differ";
    }
}

#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/Model/IndicatorStyle.h"
#include "Features/Indicator/Model/RecordingOverlayModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

namespace {

using Phase = CapsuleRow::Phase;

// Colours within a small tolerance: antialiasing and premultiplication round the last bits.
bool near(const QColor& actual, const QColor& expected, int tolerance = 6)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

QImage render(RecordingOverlayModel& model, QSize size = {190, 48}, double time = 1000.0)
{
    CapsuleRow row(model);
    row.setClock([time] { return time; });
    row.resize(size);
    return row.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

struct PhaseCase
{
    const char* name;
    std::function<void(RecordingOverlayModel&)> setUp;
    Phase phase;
    QSize centre;
};

class CapsulePhaseTest : public ::testing::TestWithParam<PhaseCase>
{};

} // namespace

TEST_P(CapsulePhaseTest, ThePhaseFollowsMeetingThenAgentThenState)
{
    RecordingOverlayModel model;
    GetParam().setUp(model);
    EXPECT_EQ(CapsuleRow::phaseFor(model), GetParam().phase);
    EXPECT_EQ(CapsuleRow::centreSize(model), GetParam().centre);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CapsulePhaseTest,
    ::testing::Values(
        PhaseCase{"Hidden", [](auto&) {}, Phase::Idle, {44, 22}},
        PhaseCase{"Bubble", [](auto& m) { m.setState(OverlayState::bubble()); }, Phase::Idle, {44, 22}},
        PhaseCase{"ResultRestsTheCapsule",
                  [](auto& m) { m.setState(OverlayState::result("r")); },
                  Phase::Idle,
                  {44, 22}},
        PhaseCase{"ListeningBeforeTheSession",
                  [](auto& m) { m.setState(OverlayState::listening()); },
                  Phase::Connecting,
                  {72, 30}},
        PhaseCase{"TranscribingWithTheSession",
                  [](auto& m) {
                      m.setIsSessionReady(true);
                      m.setState(OverlayState::transcribing("t"));
                  },
                  Phase::Listening,
                  {80, 30}},
        PhaseCase{"Processing",
                  [](auto& m) { m.setState(OverlayState::processing()); },
                  Phase::Processing,
                  {72, 30}},
        PhaseCase{"Done", [](auto& m) { m.setState(OverlayState::done()); }, Phase::Done, {60, 30}},
        PhaseCase{"Error",
                  [](auto& m) { m.setState(OverlayState::error(OverlayError::generic("e"))); },
                  Phase::Error,
                  {44, 30}},
        PhaseCase{"MeetingWinsOverAgent",
                  [](auto& m) {
                      m.setIsAgentActive(true);
                      m.setState(OverlayState::bubble());
                      m.setMeetingMode(true);
                  },
                  Phase::Meeting,
                  {80, 30}},
        PhaseCase{"AgentOnlyOverTheBubble",
                  [](auto& m) {
                      m.setIsAgentActive(true);
                      m.setState(OverlayState::bubble());
                  },
                  Phase::Agent,
                  {80, 30}},
        PhaseCase{"AgentDoesNotCoverADictation",
                  [](auto& m) {
                      m.setIsAgentActive(true);
                      m.setState(OverlayState::processing());
                  },
                  Phase::Processing,
                  {72, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CapsuleRowTest, MeetingTimerCountsMinutesAndSeconds)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    EXPECT_EQ(CapsuleRow::meetingTimerText(now.addSecs(-222), now), QStringLiteral("03:42"));
    EXPECT_EQ(CapsuleRow::meetingTimerText(now.addSecs(-3600), now), QStringLiteral("60:00"));
    EXPECT_EQ(CapsuleRow::meetingTimerText(now.addSecs(-6000), now), QStringLiteral("100:00"));
    EXPECT_EQ(CapsuleRow::meetingTimerText(now.addSecs(5), now), QStringLiteral("00:00"));
    EXPECT_EQ(CapsuleRow::meetingTimerText(std::nullopt, now), QStringLiteral("00:00"));
    EXPECT_DOUBLE_EQ(CapsuleRow::secondsSinceReferenceDate(QDateTime::fromSecsSinceEpoch(978307200, Qt::UTC)),
                     0.0);
}

TEST(CapsuleRenderTest, IdleShowsTheRestingDots)
{
    RecordingOverlayModel model;
    model.setState(OverlayState::bubble());
    const QImage image = render(model);
    ASSERT_EQ(image.size(), QSize(190, 48));
    EXPECT_TRUE(near(image.pixelColor(95, 24), IndicatorStyle::idleDots, 30));
    EXPECT_TRUE(near(image.pixelColor(80, 24), IndicatorStyle::ink));
    EXPECT_EQ(image.pixelColor(60, 24).alpha(), 0);
}

TEST(CapsuleRenderTest, HiddenDrawsNothing)
{
    RecordingOverlayModel model;
    const QImage image = render(model);
    EXPECT_EQ(image.pixelColor(95, 24).alpha(), 0);
}

TEST(CapsuleRenderTest, ListeningShowsTheWaveInARing)
{
    RecordingOverlayModel model;
    model.setIsSessionReady(true);
    model.setMicAmplitude(1.0f);
    model.setState(OverlayState::listening());
    const QImage image = render(model);
    EXPECT_GT(image.pixelColor(97, 24).red(), 200);
    EXPECT_TRUE(near(image.pixelColor(60, 24), IndicatorStyle::ink));
    const QColor halo = image.pixelColor(53, 24);
    EXPECT_GT(halo.alpha(), 20);
    EXPECT_LT(halo.alpha(), 80);
}

TEST(CapsuleRenderTest, ProcessingAndDoneKeepTheirPills)
{
    RecordingOverlayModel model;
    model.setState(OverlayState::processing());
    QImage image = render(model);
    EXPECT_TRUE(near(image.pixelColor(62, 24), IndicatorStyle::ink));
    EXPECT_EQ(image.pixelColor(57, 24).alpha(), 0);

    model.setState(OverlayState::done());
    image = render(model);
    EXPECT_TRUE(near(image.pixelColor(68, 24), IndicatorStyle::ink));
    EXPECT_EQ(image.pixelColor(63, 24).alpha(), 0);
    EXPECT_TRUE(near(image.pixelColor(96, 24), IndicatorStyle::lavenderLight, 60));
}

TEST(CapsuleRenderTest, ErrorsDrawTheirToneInTheMiddle)
{
    RecordingOverlayModel model;
    model.setState(OverlayState::error(OverlayError::generic("e")));
    EXPECT_TRUE(near(render(model).pixelColor(95, 24), IndicatorStyle::red));
    model.setState(OverlayState::error(OverlayError::connection("offline")));
    EXPECT_TRUE(near(render(model).pixelColor(95, 24), IndicatorStyle::amber));
}

TEST(CapsuleRenderTest, MeetingShowsARedWaveAndTheTimer)
{
    RecordingOverlayModel model;
    const double time = 1000.0;
    model.setMeetingStartedAt(
        QDateTime::fromMSecsSinceEpoch(qint64((time + 978307200.0 - 222) * 1000), Qt::UTC));
    model.setMicAmplitude(1.0f);
    model.setMeetingMode(true);
    model.setState(OverlayState::listening());
    const QImage image = render(model, {320, 48}, time);
    ASSERT_EQ(image.size(), QSize(320, 48));
    EXPECT_TRUE(near(image.pixelColor(162, 24), IndicatorStyle::red, 30));
    // The timer pill stands right of the centre, one gap away.
    EXPECT_TRUE(near(image.pixelColor(212, 24), IndicatorStyle::ink));
    EXPECT_EQ(image.pixelColor(290, 24).alpha(), 0);
}

TEST(CapsuleRenderTest, AgentWaveIsDimmedWhileItDoesNotHear)
{
    RecordingOverlayModel model;
    model.setIsAgentActive(true);
    model.setState(OverlayState::bubble());
    const QImage waiting = render(model);
    EXPECT_EQ(waiting.pixelColor(53, 24).alpha(), 0);
    model.setAgentHearing(true);
    const QImage hearing = render(model);
    EXPECT_GT(hearing.pixelColor(53, 24).alpha(), 20);
}

TEST(CapsuleRowTest, ClicksReadTheActionAtClickTime)
{
    RecordingOverlayModel model;
    model.setState(OverlayState::bubble());
    CapsuleRow row(model);
    row.resize(190, 48);
    int activations = 0;
    model.onBubbleActivate = [&activations] { ++activations; };
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(95, 24), QPointF(95, 24), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &release);
    EXPECT_EQ(activations, 1);
}

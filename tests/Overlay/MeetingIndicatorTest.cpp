/*
 * Checks how a meeting indicator drives the overlay model that it reaches through its recording
 * controller. The fixture hands the indicator the controller once, and the tests then call begin,
 * setLevel, setScreenRecording and end and read the outcome back from the model. Start requests
 * leave through signals instead, so those cases connect listeners and count calls. The last two
 * tests destroy the controller before or during a meeting and look at the indicator alone, since
 * the model goes with its controller.
 */
#include "Services/IndicatorControl/MeetingIndicator.h"

#include "Platform/Fake/FakeClipboard.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MeetingIndicatorTest : public ::testing::Test
{
protected:
    // The body runs once all members below are built, so the controller already exists when the
    // indicator receives it.
    MeetingIndicatorTest() { m_indicator.setController(m_controller.get()); }

    // Dereferences the controller, so it must not be called after a test has reset m_controller.
    RecordingOverlayModel& model() { return m_controller->model(); }

    FakeClipboard m_clipboard;
    // Held by pointer so that a test can destroy it while the indicator lives on.
    std::unique_ptr<RecordingStateController> m_controller =
        std::make_unique<RecordingStateController>(m_clipboard);
    MeetingIndicator m_indicator;
};

struct StartCase
{
    const char* name;
    bool active;
    // Whether a listener is connected to meetingRequested; hasOpenSecretary does the same for
    // secretaryRequested. The connections themselves are the input under test.
    bool hasStartMeeting;
    bool hasOpenSecretary;
    int expectedStarts;
    int expectedOpens;

    friend void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }
};

class MeetingRequestStartTest : public MeetingIndicatorTest, public ::testing::WithParamInterface<StartCase>
{};

} // namespace

TEST_P(MeetingRequestStartTest, StartsAMeetingOrOpensTheSecretaryScreen)
{
    const StartCase& c = GetParam();
    if (c.active) {
        m_indicator.begin({}, {});
    }
    int starts = 0;
    int opens = 0;
    if (c.hasStartMeeting) {
        // The counters are captured by reference, so requestStart must run while this test body is
        // still active.
        QObject::connect(&m_indicator, &MeetingIndicator::meetingRequested, &m_indicator, [&] { ++starts; });
    }
    if (c.hasOpenSecretary) {
        QObject::connect(&m_indicator, &MeetingIndicator::secretaryRequested, &m_indicator, [&] { ++opens; });
    }

    m_indicator.requestStart();

    EXPECT_EQ(starts, c.expectedStarts);
    EXPECT_EQ(opens, c.expectedOpens);
}

// A meetingRequested listener wins when both are connected, and secretaryRequested is the fallback
// when it stands alone. During a meeting neither signal is emitted, even with both connected.
INSTANTIATE_TEST_SUITE_P(Cases, MeetingRequestStartTest,
                         ::testing::Values(StartCase{"both", false, true, true, 1, 0},
                                           StartCase{"onlySecretary", false, false, true, 0, 1},
                                           StartCase{"onlyStart", false, true, false, 1, 0},
                                           StartCase{"neither", false, false, false, 0, 0},
                                           StartCase{"duringMeeting", true, true, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingIndicatorTest, BeginPutsTheOverlayIntoMeetingModeAndEndTakesItOut)
{
    // Sets both app fields to values that begin must clear; otherwise the checks on them would
    // pass without begin doing anything.
    model().assignFocusedApp(OverlayApp::from("org.gnome.TextEditor", "Editor", QIcon()));
    model().setAppStyleDisabled(true);
    int stops = 0;
    int screenToggles = 0;

    m_indicator.begin([&] { ++stops; }, [&] { ++screenToggles; });

    EXPECT_TRUE(m_indicator.isActive());
    EXPECT_FALSE(model().focusedApp());
    EXPECT_FALSE(model().appStyleDisabled());
    EXPECT_TRUE(model().meetingMode());
    EXPECT_TRUE(model().meetingStartedAt());
    EXPECT_TRUE(model().isClickActivated());
    EXPECT_TRUE(model().isSessionReady());
    EXPECT_EQ(model().state(), OverlayState::listening());
    // Calls the model's callbacks as the overlay's buttons would, which shows that begin stored
    // the two functions in the right order.
    model().onStopRecording();
    model().onScreenRecordTapped();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(screenToggles, 1);

    // Leaves a recording flag and a non-zero level behind, so that end has something to reset.
    m_indicator.setScreenRecording(true);
    m_indicator.setLevel(1.0f);
    EXPECT_TRUE(model().isScreenRecording());

    m_indicator.end();

    EXPECT_FALSE(m_indicator.isActive());
    EXPECT_FALSE(model().meetingMode());
    EXPECT_FALSE(model().meetingStartedAt());
    EXPECT_FALSE(model().isScreenRecording());
    EXPECT_FALSE(model().onStopRecording);
    EXPECT_FALSE(model().onScreenRecordTapped);
    EXPECT_EQ(model().micAmplitude(), 0.0f);
    EXPECT_EQ(model().state(), OverlayState::hidden());
}

TEST_F(MeetingIndicatorTest, LevelRisesQuicklyAndFallsSlowly)
{
    m_indicator.begin({}, {});

    // A rise covers 60 percent of the distance to the new level: 0 to 0.6, then 0.6 + 0.6 * 0.4 =
    // 0.84.
    m_indicator.setLevel(1.0f);
    EXPECT_FLOAT_EQ(model().micAmplitude(), 0.6f);
    m_indicator.setLevel(1.0f);
    EXPECT_FLOAT_EQ(model().micAmplitude(), 0.84f);

    // A fall covers a quarter of the distance, so 1.0 towards 0 gives 0.75. An equal level leaves
    // the amplitude where it is.
    model().setMicAmplitude(1.0f);
    m_indicator.setLevel(0.0f);
    EXPECT_FLOAT_EQ(model().micAmplitude(), 0.75f);

    model().setMicAmplitude(0.5f);
    m_indicator.setLevel(0.5f);
    EXPECT_FLOAT_EQ(model().micAmplitude(), 0.5f);
}

TEST_F(MeetingIndicatorTest, OutsideAMeetingNothingReachesTheModel)
{
    m_indicator.setLevel(1.0f);
    m_indicator.setScreenRecording(true);
    m_indicator.end();
    EXPECT_EQ(model().micAmplitude(), 0.0f);
    EXPECT_FALSE(model().isScreenRecording());

    // Repeats the calls after a finished meeting, as end must also shut off the path to the model
    // that begin opened.
    m_indicator.begin({}, {});
    m_indicator.end();
    m_indicator.setLevel(1.0f);
    m_indicator.setScreenRecording(true);
    EXPECT_EQ(model().micAmplitude(), 0.0f);
    EXPECT_FALSE(model().isScreenRecording());
}

TEST_F(MeetingIndicatorTest, WithoutAControllerNoMeetingBegins)
{
    m_controller.reset();

    m_indicator.begin({}, {});
    EXPECT_FALSE(m_indicator.isActive());
    m_indicator.end();
    EXPECT_FALSE(m_indicator.isActive());
}

TEST_F(MeetingIndicatorTest, AControllerGoneDuringAMeetingStillEndsIt)
{
    m_indicator.begin({}, {});
    m_controller.reset();

    // With the controller gone the level has nowhere to go, yet the call must return and end must
    // still clear the active flag.
    m_indicator.setLevel(1.0f);
    m_indicator.end();

    EXPECT_FALSE(m_indicator.isActive());
}

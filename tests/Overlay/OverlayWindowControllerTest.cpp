/*
 * Drives an overlay window controller through its model and its own calls, and checks which panels
 * show, where they lie, whether they take clicks and which mode is reported. A test writes a state
 * or calls the controller, lets the event loop turn, and compares both the intended frame and the
 * real window. The intended values can be read early, while windows move and fade over time, so
 * checks on windows wait for a condition. Expected frames come from OverlayPlacement and the
 * primary screen, which keeps most positions independent of the screen's size.
 */
#include "Features/Indicator/OverlayWindowController.h"
#include "CompanionStates.h"

#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/CloseTimerButton.h"
#include "Features/Indicator/IndicatorView.h"
#include "Features/Indicator/OverlayTextScale.h"
#include "Platform/Fake/FakeCompositorStatus.h"
#include "Platform/Fake/FakeOverlayWindowHints.h"
#include "Platform/UserDefaults.h"
#include "Shared/Panels/OverlayPlacement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Mode = OverlayWindowController::DisplayMode;
// An upper limit and not a delay: waiting stops as soon as the condition holds, so only a failing
// test uses the full time.
constexpr int kCeilingMs = 5000;

// Model changes reach the controller on a later turn of the event loop.
bool settles(const std::function<bool()>& condition)
{
    // Keeps the event loop running while it waits, so timers and animations advance. It returns
    // false at the ceiling, so callers have to check the result.
    return QTest::qWaitFor(condition, kCeilingMs);
}

// An agent picker card of a size the test sets, counting how many were made.
class SizedCard : public QWidget
{
public:
    explicit SizedCard(QSize size) : m_size(size) {}
    // The size hint is how the card tells the controller its size.
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// Supplies cards to the picker and records each request. The factory refers back to this object,
// so changing size after opening affects the next card made, and the object must outlive any use
// of the factory.
struct CardMaker
{
    QSize size{408, 301};
    int made = 0;

    OverlayWindowController::AgentCardFactory factory()
    {
        return [this]() -> QWidget* {
            ++made;
            // The card has no parent and no pointer to it is kept here, so it belongs to whoever
            // called the factory.
            return new SizedCard(size);
        };
    }
};

class OverlayWindowControllerTest : public ::testing::Test
{
protected:
    OverlayWindowControllerTest()
    {
        // Answers yes for every application, so the tests do not depend on which apps have a
        // style.
        m_model.setStyleLookup([](const QString&) { return true; });
    }

    // Writes the state and waits until the controller has handled it.
    void enter(const OverlayState& state)
    {
        // The zero timer starts after the state is written, so the controller's deferred work has
        // had its turn when the flag flips. A failed ASSERT leaves only this helper, and the
        // calling test carries on.
        bool handled = false;
        m_model.setState(state);
        QTimer::singleShot(0, [&handled] { handled = true; });
        ASSERT_TRUE(settles([&handled] { return handled; }));
    }

    const AnimatedOverlayPanel& capsule() const { return m_controller.capsulePanel(); }
    const AnimatedOverlayPanel& text() const { return m_controller.textPanel(); }

    // Settled means either gone or fully opaque. The opacity check is needed because a panel that
    // is still fading in is not fading out either.
    static bool hasFinishedFading(const AnimatedOverlayPanel& panel)
    {
        return !panel.isFadingOut() && (!panel.panel().isVisible() || panel.panel().windowOpacity() == 1.0);
    }

    // Passes false for the full-screen flag, so it fits tests with no full-screen application in
    // front.
    QRect expectedCapsuleFrame(const QSize& size) const
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return OverlayPlacement::capsuleFrame(size, screen->geometry(), screen->availableGeometry(), false);
    }

    // The shadow margin is part of the card's size, so the placement needs it to keep the visible
    // gap right.
    QRect expectedPickerFrame(const QSize& size) const
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return OverlayPlacement::frameAboveCapsule(size, OverlayWindowController::kAgentCardShadowPad,
                                                   screen->geometry(), screen->availableGeometry(), false);
    }

    // Returns a guarded pointer that turns null when the window is deleted, which lets a test
    // observe the deletion. It is null from the start when no picker is open.
    QPointer<const OverlayPanel> pickerWindow() const
    {
        const AnimatedOverlayPanel* picker = m_controller.agentPickerPanel();
        return picker ? &picker->panel() : nullptr;
    }

    // The order matters: the settings need the directory, and the controller is built from the
    // model and the settings. Destruction runs backwards, so the controller goes first.
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath("Kestro.conf")};
    RecordingOverlayModel m_model;
    OverlayWindowController m_controller{m_model, nullptr, m_defaults};
};

// One row of the state table: the model's inputs, followed by what both panels and the display
// mode must be.
struct StateCase
{
    const char* name;
    OverlayState state;
    bool meeting;
    // The text kept from the dictation; in the table it decides whether processing shows the text
    // panel.
    QString lastTranscript;
    bool capsuleShown;
    bool capsuleTakesClicks;
    bool textShown;
    bool textTakesClicks;
    Mode mode;
    // Compared only when the capsule is shown, so the hidden row leaves it empty.
    QSize capsuleSize;

    friend void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }
};

class OverlayStateTableTest : public OverlayWindowControllerTest,
                              public ::testing::WithParamInterface<StateCase>
{};

} // namespace

TEST_P(OverlayStateTableTest, PanelsFollowTheModelState)
{
    const StateCase& c = GetParam();
    // Meeting mode and transcript are written before the state, so the controller sees all three
    // together when it handles the change.
    m_model.setMeetingMode(c.meeting);
    m_model.setLastTranscriptText(c.lastTranscript);

    enter(c.state);

    // isShown tells what the controller wants and is right at once. The window's own visibility
    // lags behind during a fade-out, so it is checked at the end, after the fades.
    EXPECT_EQ(capsule().isShown(), c.capsuleShown);
    EXPECT_EQ(capsule().panel().isClickThrough(), !c.capsuleTakesClicks);
    EXPECT_EQ(text().isShown(), c.textShown);
    EXPECT_EQ(text().panel().isClickThrough(), !c.textTakesClicks);
    EXPECT_EQ(m_controller.displayMode(), c.mode);
    if (c.capsuleShown) {
        EXPECT_EQ(capsule().frame().size(), c.capsuleSize);
        EXPECT_TRUE(m_controller.isTrackingScreen());
    }
    EXPECT_TRUE(settles([this] { return hasFinishedFading(capsule()) && hasFinishedFading(text()); }));
    EXPECT_EQ(capsule().panel().isVisible(), c.capsuleShown);
    EXPECT_EQ(text().panel().isVisible(), c.textShown);
}

// The capsule takes clicks while listening, transcribing and in an error, but lets them through
// while processing and when done. Live text stays away during a meeting. Processing shows the text
// panel only with a transcript, and done drops it even with one. Only an error lets the text panel
// take clicks.
INSTANTIATE_TEST_SUITE_P(
    States, OverlayStateTableTest,
    ::testing::Values(
        StateCase{"hidden", OverlayState::hidden(), false, "", false, false, false, false, Mode::Small, {}},
        StateCase{"listening",
                  OverlayState::listening(),
                  false,
                  "",
                  true,
                  true,
                  false,
                  false,
                  Mode::Small,
                  {184, 48}},
        StateCase{"meetingListening",
                  OverlayState::listening(),
                  true,
                  "",
                  true,
                  true,
                  false,
                  false,
                  Mode::Small,
                  {340, 48}},
        StateCase{"transcribing",
                  OverlayState::transcribing("hello"),
                  false,
                  "",
                  true,
                  true,
                  true,
                  false,
                  Mode::Small,
                  {184, 48}},
        StateCase{"transcribingInMeeting",
                  OverlayState::transcribing("hello"),
                  true,
                  "",
                  true,
                  true,
                  false,
                  false,
                  Mode::Small,
                  {340, 48}},
        StateCase{"processingWithoutText",
                  OverlayState::processing(),
                  false,
                  "",
                  true,
                  false,
                  false,
                  false,
                  Mode::Small,
                  {184, 48}},
        StateCase{"processingWithText",
                  OverlayState::processing(),
                  false,
                  "hello",
                  true,
                  false,
                  true,
                  false,
                  Mode::Small,
                  {184, 48}},
        StateCase{
            "done", OverlayState::done(), false, "hello", true, false, false, false, Mode::Small, {184, 48}},
        StateCase{"error",
                  OverlayState::error(OverlayError::connection("Нет соединения")),
                  false,
                  "",
                  true,
                  true,
                  true,
                  true,
                  Mode::Error,
                  {184, 48}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayWindowControllerTest, TheCapsuleRestsAtTheBottomCentreOfTheScreen)
{
    enter(OverlayState::listening());

    // The frame is the target and is set already; the window may still be on its way there, so its
    // geometry is waited for.
    EXPECT_EQ(capsule().frame(), expectedCapsuleFrame({184, 48}));
    EXPECT_TRUE(settles([this] { return capsule().panel().geometry() == capsule().frame(); }));
}

TEST_F(OverlayWindowControllerTest, AnErrorAfterListeningKeepsTheCapsuleAndShowsTheCardAboveIt)
{
    // Listening comes first so that the capsule is already on screen when the error arrives and
    // must be kept rather than opened.
    enter(OverlayState::listening());
    enter(OverlayState::error(OverlayError::microphonePermission()));

    EXPECT_TRUE(capsule().isShown());
    EXPECT_EQ(m_controller.displayMode(), Mode::Error);
    EXPECT_EQ(capsule().frame().size(), QSize(184, 48));
    EXPECT_TRUE(text().isShown());
    EXPECT_FALSE(text().panel().isClickThrough());
    EXPECT_FALSE(capsule().panel().isClickThrough());
    // The card's panel lies above the capsule and is no wider than the card allows.
    EXPECT_LE(text().frame().bottom(), capsule().frame().top() + 9 + 10);
    // Checks a limit and not an exact width, because the card's size depends on its text and
    // fonts.
    EXPECT_LE(text().frame().width(), 500);
}

TEST_F(OverlayWindowControllerTest, AResultSpringsInAtItsSizeAndGrowsWithTheTextSize)
{
    enter(OverlayState::result("A result to read"));

    EXPECT_TRUE(capsule().isShown());
    EXPECT_EQ(m_controller.displayMode(), Mode::Result);
    // The width is fixed at 100 percent, while the height has a minimum of 117 and depends on how
    // the text is laid out.
    EXPECT_EQ(capsule().frame().width(), 600);
    EXPECT_GE(capsule().frame().height(), 117);
    EXPECT_EQ(capsule().frame(), expectedCapsuleFrame(capsule().frame().size()));

    // Writing the setting is all the test does; the controller must notice it and resize the
    // result on show. The width becomes 600 * 1.5 = 900 and the minimum height 117 * 1.5 = 175.5,
    // rounded up to 176.
    m_defaults.setValue(OverlayTextScale::key(), 150);

    EXPECT_TRUE(settles([this] { return capsule().panel().geometry().width() == 900; }));
    EXPECT_GE(capsule().frame().height(), 176);
}

TEST_F(OverlayWindowControllerTest, AResultWhileTheCapsuleShowsOnlyResizesIt)
{
    // Done leaves the small capsule on screen, so the result has to grow an existing panel instead
    // of bringing in a new one.
    enter(OverlayState::done());
    enter(OverlayState::result("Done"));

    EXPECT_TRUE(capsule().isShown());
    EXPECT_EQ(capsule().frame().width(), 600);
    EXPECT_TRUE(settles([this] { return capsule().panel().geometry() == capsule().frame(); }));
}

// The capsule stops letting clicks through when the result arrives; its close countdown still runs.
TEST_F(OverlayWindowControllerTest, AResultAfterProcessingCountsDownToItsClose)
{
    // Processing makes the capsule click-through, which the result has to undo while its countdown
    // starts.
    enter(OverlayState::processing());
    enter(OverlayState::result("Done"));

    CloseTimerButton* close = nullptr;
    EXPECT_TRUE(settles([&] {
        // Looked up again on each attempt, since the button may not exist until the result's view
        // has been built.
        close = capsule().panel().findChild<CloseTimerButton*>();
        return close && close->isVisible();
    }));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isCounting());
}

TEST_F(OverlayWindowControllerTest, HiddenFadesEverythingOutAndStopsFollowingTheScreen)
{
    // Without a transcript, processing shows no text panel and there would be nothing to fade out
    // below.
    m_model.setLastTranscriptText("hello");
    enter(OverlayState::processing());
    ASSERT_TRUE(text().isShown());

    enter(OverlayState::hidden());

    EXPECT_FALSE(capsule().isShown());
    EXPECT_FALSE(text().isShown());
    // Following the screen ends with the state itself, before the windows have finished fading.
    EXPECT_FALSE(m_controller.isTrackingScreen());
    EXPECT_TRUE(settles([this] { return !capsule().panel().isVisible() && !text().panel().isVisible(); }));
}

namespace {

// The parameter says whether the fake desktop reports changes to its docks (true) or the
// controller has to keep reading them (false).
class OverlayDockFollowingTest : public OverlayWindowControllerTest,
                                 public ::testing::WithParamInterface<bool>
{};

} // namespace

// A panel that shows over the screen's bottom without reserving room lifts the shown capsule while
// it stands and lets it down when it goes, whether the desktop tells of its docks or they are read
// again and again.
TEST_P(OverlayDockFollowingTest, TheShownCapsuleRisesAboveADockThatAppearsAndComesDownWhenItGoes)
{
    FakeOverlayWindowHints hints;
    // Chosen before the hints are handed over, so the controller finds the right kind from the
    // start.
    hints.setWatches(GetParam());
    m_controller.setWindowHints(hints);
    enter(OverlayState::listening());
    const QSize size = capsule().frame().size();
    const QRect atBottom = expectedCapsuleFrame(size);
    // The resting place is confirmed first, so the later rise can only come from the dock.
    ASSERT_TRUE(settles([&] { return capsule().frame() == atBottom; }));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    // A dock 300 wide and 60 high, flush with the bottom of the area. QRect::bottom() is the last
    // row inside, so 1 is added to reach the edge: an area ending at 800 gives a dock top of 740.
    const QRect dock(available.center().x() - 150, available.bottom() + 1 - 60, 300, 60);

    hints.setDocks({dock});

    // The size is unchanged and only the area is trimmed, so the capsule must move without being
    // resized.
    const QRect aboveDock = OverlayPlacement::capsuleFrame(
        size, screen->geometry(), OverlayPlacement::clearOfDocks(available, {dock}), false);
    // Guards the expectation itself: the computed frame has to end above the dock, or matching it
    // would prove nothing.
    ASSERT_LT(aboveDock.bottom(), dock.top());
    EXPECT_TRUE(settles([&] { return capsule().frame() == aboveDock; }));

    // An empty list must be noticed just like a new dock, bringing the capsule back to its first
    // frame.
    hints.setDocks({});

    EXPECT_TRUE(settles([&] { return capsule().frame() == atBottom; }));
}

INSTANTIATE_TEST_SUITE_P(Docks, OverlayDockFollowingTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two runs, as a bare bool would say little in a failure
                             // report.
                             return info.param ? "Told" : "ReadAgain";
                         });

TEST_F(OverlayWindowControllerTest, AShowDuringAFadeOutKeepsThePanelOnScreen)
{
    enter(OverlayState::listening());
    enter(OverlayState::hidden());
    // Requires the fade-out to be still running; otherwise the next show would be an ordinary one.
    ASSERT_TRUE(capsule().isFadingOut());

    enter(OverlayState::listening());

    // Waits until the fades are over, because an old fade-out that was not cancelled would hide
    // the window only at its end.
    EXPECT_TRUE(settles([this] { return hasFinishedFading(capsule()); }));
    EXPECT_TRUE(capsule().panel().isVisible());
    EXPECT_TRUE(capsule().isShown());
}

TEST_F(OverlayWindowControllerTest, TheCapsuleWidensWithItsButtons)
{
    // A bubble without buttons is 88 wide, and the frame has that width as soon as the call
    // returns.
    m_controller.showBubble(nullptr, [] {});
    EXPECT_EQ(capsule().frame().width(), 88);

    m_model.setFocusedApp(OverlayApp::from("firefox", "Firefox", QIcon()));
    EXPECT_TRUE(settles([this] { return capsule().panel().geometry().width() == 164; }));

    // Listening has a fixed width of 184, although the focused app that widened the bubble to 164
    // is still set.
    enter(OverlayState::listening());
    EXPECT_TRUE(settles([this] { return capsule().panel().geometry().width() == 184; }));
    // Meeting mode changes the width with no new state written, so the controller must react to
    // that property too, in both directions.
    m_model.setMeetingMode(true);
    EXPECT_TRUE(settles([this] { return capsule().panel().geometry().width() == 340; }));
    m_model.setMeetingMode(false);
    EXPECT_TRUE(settles([this] { return capsule().panel().geometry().width() == 184; }));
}

TEST_F(OverlayWindowControllerTest, TheBubbleShowsOutsideADictationOnly)
{
    // In each recording state the call must be refused completely: the state stays, and the
    // callback is not stored either.
    for (const OverlayState& recording :
         {OverlayState::listening(), OverlayState::transcribing("t"), OverlayState::processing()}) {
        enter(recording);
        m_controller.showBubble(nullptr, [] {});
        EXPECT_EQ(m_model.state(), recording);
        EXPECT_FALSE(m_model.onBubbleActivate);
    }

    // An error does not block the bubble, and it has a text card on show that must disappear with
    // it.
    enter(OverlayState::error(OverlayError::generic("Ошибка")));
    int first = 0;
    m_controller.showBubble(nullptr, [&first] { ++first; });
    EXPECT_EQ(m_model.state(), OverlayState::bubble());
    EXPECT_EQ(m_controller.displayMode(), Mode::Bubble);
    EXPECT_TRUE(capsule().isShown());
    EXPECT_FALSE(capsule().panel().isClickThrough());

    int second = 0;
    // A second call while the bubble shows replaces the callback, so activating reaches the new
    // one and the first is never called.
    m_controller.showBubble(nullptr, [&second] { ++second; });
    m_model.onBubbleActivate();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(settles([this] { return !text().panel().isVisible(); }));
}

TEST_F(OverlayWindowControllerTest, HidingTheBubbleOrTheAgentCapsuleTouchesOnlyTheBubble)
{
    // Both hide calls must leave a dictation alone, because they may arrive when no bubble is
    // showing.
    enter(OverlayState::listening());
    m_controller.hideBubble();
    m_controller.hideAgentCapsule();
    EXPECT_EQ(m_model.state(), OverlayState::listening());

    enter(OverlayState::done());
    m_controller.showBubble(nullptr, [] {});
    m_controller.hideBubble();
    // Hiding goes to the hidden state and not back to done, which was there before the bubble. It
    // also drops the callback and lets clicks through again.
    EXPECT_EQ(m_model.state(), OverlayState::hidden());
    EXPECT_FALSE(m_model.onBubbleActivate);
    EXPECT_TRUE(capsule().panel().isClickThrough());

    // The other hide call must close a bubble too, even one opened with showBubble.
    m_controller.showBubble(nullptr, [] {});
    m_controller.hideAgentCapsule();
    EXPECT_EQ(m_model.state(), OverlayState::hidden());
}

TEST_F(OverlayWindowControllerTest, TheAgentCapsuleShowsOnlyWhileTheAgentStaysActive)
{
    setCompanionOn(m_model, true);
    m_controller.showAgentCapsule();
    // The companion goes off before the event loop turns. The capsule is shown later than the
    // call, so the controller must look again at that point and leave the state hidden.
    setCompanionOn(m_model, false);
    // Writes the current state back only to let the deferred work run.
    enter(m_model.state());
    EXPECT_EQ(m_model.state(), OverlayState::hidden());
    EXPECT_FALSE(capsule().isShown());

    setCompanionOn(m_model, true);
    m_controller.showAgentCapsule();
    EXPECT_TRUE(settles([this] { return m_model.state() == OverlayState::bubble(); }));
    EXPECT_TRUE(capsule().isShown());
    // The companion's capsule is 260 wide, not the 88 of a bubble without buttons.
    EXPECT_EQ(capsule().frame().size(), QSize(260, 48));
    EXPECT_FALSE(capsule().panel().isClickThrough());
}

// Without a compositor the panel shows only what it draws at least half opaque, which the stop
// button's pulse ring never is: the companion's capsule at rest then has nothing that moves and no
// frame clock running; with a compositor the ring pulses. The compositor coming and going switches
// the ring of the capsule on show.
TEST_F(OverlayWindowControllerTest, WithoutACompositorTheStopButtonRestsWithoutItsRing)
{
    // Starts without a compositor, and is connected before the capsule shows so that its first row
    // is already drawn without the ring.
    FakeCompositorStatus compositor(false);
    m_controller.followCompositor(compositor);
    setCompanionOn(m_model, true);
    m_controller.showAgentCapsule();
    // Fetches the row afresh on every call, because the view may replace it; it can be null, which
    // the wait below tests before using it.
    const auto row = [this] { return capsule().panel().findChild<IndicatorView*>()->capsuleRow(); };
    ASSERT_TRUE(settles([&] {
        return m_model.state() == OverlayState::bubble() && row() && row()->isVisible() &&
               row()->element(CapsuleElement::Id::AgentStop);
    }));
    EXPECT_EQ(row()->element(CapsuleElement::Id::AgentStop)->motion, CapsuleElement::Motion::Still);
    // An interval of zero means that no frame clock is running.
    EXPECT_EQ(row()->frameInterval(), std::chrono::milliseconds(0));

    // Switches the compositor on while the capsule is on show, so the existing stop button must
    // change its motion.
    compositor.setRunning(true);
    EXPECT_TRUE(settles([&] { return row()->frameInterval() > std::chrono::milliseconds(0); }));
    EXPECT_EQ(row()->element(CapsuleElement::Id::AgentStop)->motion, CapsuleElement::Motion::Pulse);
}

// A recording meeting keeps its capsule whole while the companion comes and goes: the timer and the
// stop button stay inside the panel, and the capsule stays on screen once the companion is off. When
// the meeting ends with the companion on, the companion's capsule comes back.
TEST_F(OverlayWindowControllerTest, TheMeetingCapsuleOutlastsTheCompanion)
{
    // Counts stop requests so that the end of the loop can show that the companion's coming and
    // going never stopped the meeting.
    int stops = 0;
    m_model.onStopRecording = [&stops] { ++stops; };
    m_model.setMeetingMode(true);
    enter(OverlayState::listening());
    // The capsule's view draws a new row whenever it comes back from showing nothing.
    const auto meetingShowsWhole = [this] {
        // The row is looked up at each check, so a replaced row is not read through an old
        // pointer.
        CapsuleRow* row = capsule().panel().findChild<IndicatorView*>()->capsuleRow();
        if (!row) {
            return false;
        }
        const std::optional<CapsuleElement> stop = row->element(CapsuleElement::Id::MeetingStop);
        // Checks the window's real size as well as the row, and that the stop button's frame lies
        // wholly inside the row; a capsule narrowed to the companion's 260 would fail.
        return capsule().isShown() && capsule().panel().geometry().size() == QSize(340, 48) &&
               row->isVisible() && row->phase() == CapsuleRow::Phase::Meeting && stop &&
               QRectF(row->rect()).contains(stop->frame);
    };
    ASSERT_TRUE(settles(meetingShowsWhole));

    // Turns the companion on and then off within one meeting, so both changes are tested on the
    // same capsule.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "companion on" : "companion off");
        setCompanionOn(m_model, on);
        on ? m_controller.showAgentCapsule() : m_controller.hideAgentCapsule();
        // Rewrites the unchanged state to give the deferred show or hide its turn before the
        // checks.
        enter(m_model.state());

        // The state must remain listening: going to the bubble or to hidden would take the
        // meeting's capsule away.
        EXPECT_EQ(m_model.state(), OverlayState::listening());
        EXPECT_EQ(m_controller.displayMode(), Mode::Small);
        EXPECT_FALSE(capsule().panel().isClickThrough());
        EXPECT_TRUE(settles([&] { return meetingShowsWhole() && hasFinishedFading(capsule()); }));
        EXPECT_TRUE(capsule().panel().isVisible());
    }
    EXPECT_EQ(stops, 0);

    // The meeting ends, as its indicator ends it, while the companion is on: the companion's capsule.
    setCompanionOn(m_model, true);
    // Meeting mode is cleared before the state is hidden. No call asks for the companion's capsule
    // here, so the controller itself must turn the hidden state into the bubble.
    m_model.setMeetingMode(false);
    m_model.setState(OverlayState::hidden());
    EXPECT_TRUE(settles([this] {
        return m_model.state() == OverlayState::bubble() && capsule().isShown() &&
               hasFinishedFading(capsule()) && capsule().panel().isVisible() &&
               capsule().panel().geometry().size() == QSize(260, 48);
    }));
}

TEST_F(OverlayWindowControllerTest, AVeryLongResultStaysWithinTheScreen)
{
    // The largest scale and 400 lines ask for far more height than a usual screen has, so the
    // frame has to be cut to fit.
    m_defaults.setValue(OverlayTextScale::key(), 200);
    QStringList lines;
    for (int line = 0; line < 400; ++line) {
        lines << QStringLiteral("Line %1 of a very long result").arg(line);
    }

    enter(OverlayState::result(lines.join('\n')));

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(capsule().frame())) << capsule().frame().height();
    // Both sides add 1 to turn Qt's last row into an edge, so the gap above the area's bottom must
    // be kept even at full height.
    EXPECT_LE(capsule().frame().bottom() + 1, available.bottom() + 1 - OverlayPlacement::kBottomInset);
    EXPECT_TRUE(settles([this] { return capsule().panel().geometry() == capsule().frame(); }));
}

TEST_F(OverlayWindowControllerTest, TheAgentPickerOpensAboveTheCapsuleAndFadesOutWhenClosed)
{
    CardMaker cards;
    m_controller.showAgentPicker(cards.factory());

    ASSERT_TRUE(m_controller.isAgentPickerVisible());
    EXPECT_TRUE(m_model.agentPickerOpen());
    // Opening asks for both cards before the call returns, as the event loop has not run yet.
    EXPECT_EQ(cards.made, 2) << "one card on screen, one measured off screen";
    // Taken while the picker is open, because after closing the controller no longer offers the
    // window and its deletion could not be followed.
    const QPointer<const OverlayPanel> window = pickerWindow();
    EXPECT_EQ(m_controller.agentPickerPanel()->frame(), expectedPickerFrame(cards.size));
    EXPECT_FALSE(window->isClickThrough());
    EXPECT_TRUE(settles([&window] { return window->windowOpacity() == 1.0; }));

    m_controller.hideAgentPicker();

    // The picker counts as closed at once, for the controller and for the model, while the window
    // itself is still fading.
    EXPECT_FALSE(m_controller.isAgentPickerVisible());
    EXPECT_FALSE(m_model.agentPickerOpen());
    EXPECT_TRUE(window) << "the closing panel stays until its fade-out ends";
    EXPECT_TRUE(settles([&window] { return window.isNull(); }));
    // Closing again with nothing open must change nothing.
    m_controller.hideAgentPicker();
    EXPECT_FALSE(m_model.agentPickerOpen());
}

TEST_F(OverlayWindowControllerTest, OpeningThePickerAgainReplacesTheOpenOneAtOnce)
{
    CardMaker first;
    CardMaker second;
    // A different height makes the two frames distinct, so the last check shows that the new card
    // was measured.
    second.size = QSize(408, 420);
    m_controller.showAgentPicker(first.factory());
    const QPointer<const OverlayPanel> firstWindow = pickerWindow();

    m_controller.showAgentPicker(second.factory());

    // Checked without waiting: a replaced picker is deleted during the call and gets no fade-out,
    // unlike one that is closed.
    EXPECT_TRUE(firstWindow.isNull());
    ASSERT_TRUE(m_controller.isAgentPickerVisible());
    EXPECT_TRUE(m_model.agentPickerOpen());
    EXPECT_EQ(m_controller.agentPickerPanel()->frame(), expectedPickerFrame(second.size));
}

TEST_F(OverlayWindowControllerTest, ThePickerIsMeasuredAndPlacedAgainWhenItHasSettled)
{
    CardMaker cards;
    m_controller.showAgentPicker(cards.factory());
    // The size changes after the first measurement and before the event loop turns, so only a
    // later measurement can pick it up.
    cards.size = QSize(408, 356);

    EXPECT_TRUE(settles([this, &cards] {
        return m_controller.agentPickerPanel()->frame() == expectedPickerFrame(cards.size);
    }));
    // Two cards from opening and one for the new measurement; the card on screen is kept.
    EXPECT_EQ(cards.made, 3);
}

TEST_F(OverlayWindowControllerTest, AClosedPickerIsNotMeasuredAgain)
{
    CardMaker cards;
    m_controller.showAgentPicker(cards.factory());
    m_controller.hideAgentPicker(false);

    // A fixed wait, since something that must not happen gives no condition to wait for. The extra
    // 200 ms let a late timer fire.
    QTest::qWait(int(OverlayWindowController::kAgentPickerRemeasureDelay.count()) + 200);

    // A third card would mean that the measurement ran although the picker was closed.
    EXPECT_EQ(cards.made, 2);
    EXPECT_FALSE(m_controller.isAgentPickerVisible());
}

TEST_F(OverlayWindowControllerTest, TheHiddenStateClosesThePickerUnlessTheAgentIsActive)
{
    for (const bool agentActive : {false, true}) {
        CardMaker cards;
        // Set before the states change, so the controller already knows about the agent when
        // hidden arrives.
        setCompanionOn(m_model, agentActive);
        enter(OverlayState::listening());
        m_controller.showAgentPicker(cards.factory());

        enter(OverlayState::hidden());

        // Closed without an agent and still open with one; the model's flag has to agree in both
        // passes.
        EXPECT_EQ(m_controller.isAgentPickerVisible(), agentActive) << "agent active " << agentActive;
        EXPECT_EQ(m_model.agentPickerOpen(), agentActive) << "agent active " << agentActive;
        // Closes the picker that the second pass leaves open, before the card maker its factory
        // refers to goes out of scope.
        m_controller.hideAgentPicker(false);
    }
}

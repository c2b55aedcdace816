/*
 * Checks the capsule row from the outside: each test puts a RecordingOverlayModel into a state,
 * builds a CapsuleRow on it and reads back the phase, the laid-out elements, the animation key or
 * the effect of a click. The model is the one shared state, so it is declared before the row that
 * refers to it. Three tables of cases cover which centre a phase shows, which action a button
 * calls and which buttons exist; single tests cover hover, collapse timing, geometry, help texts
 * and animation. Where a test changes the model under a live row and then reads elements or help,
 * it runs the event loop first. Collapse timing is driven by hand through ManualDelay, while the
 * last test waits for real animations.
 */
#include "Features/Indicator/CapsuleRow.h"
#include "CompanionStates.h"
#include "Features/Indicator/RoundButton.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTween.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTest>

#include <deque>

namespace {

using Phase = CapsuleRow::Phase;
using Id = CapsuleElement::Id;
using Item = CapsuleItem;
using SetUp = std::function<void(RecordingOverlayModel&)>;

// A non-null icon for the cases that hover or click the application button. QPixmap needs a
// running GUI application, so call this from a test body and not from a static initialiser.
QIcon sampleIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::blue);
    return QIcon(pixmap);
}

// The collapse waits on this instead of a clock: the test decides when 250 ms have passed.
struct ManualDelay
{
    // Collapses waiting to run, oldest first. A later hover does not remove an entry, so the tests
    // can run an outdated one and check that the row ignores it.
    std::deque<std::function<void()>> pending;
    // The wait asked for by the latest request. It is recorded and never slept, which lets a test
    // check the 250 ms without spending them.
    std::chrono::milliseconds lastDelay{0};

    // The returned function captures this object by pointer and writes into its fields, so the
    // ManualDelay has to stay alive and in place for as long as the row may schedule a collapse.
    CapsuleRow::Delay delay()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> then) {
            lastDelay = delay;
            pending.push_back(std::move(then));
        };
    }
    // Plays the part of one elapsed timer. The queue must not be empty, since front() on an empty
    // deque is undefined; the tests call this once for each exit they made.
    void runNext()
    {
        // The callback is moved out and its slot popped before it runs, so a callback that
        // schedules another delay appends to a queue that no longer holds the running one.
        auto next = std::move(pending.front());
        pending.pop_front();
        next();
    }
};

// Asks the row for its current layout, so the answer depends on hover and on the actions installed
// in the model, not on the phase alone.
bool has(CapsuleRow& row, Id id)
{
    return row.element(id).has_value();
}

// Offscreen rows have no pointer: the move is delivered to the row itself.
void moveTo(CapsuleRow& row, const QPointF& point)
{
    // The point is in the row's own coordinates and is mapped for the global position. A move
    // event carries no button, hence both NoButton arguments.
    QMouseEvent move(QEvent::MouseMove, point, row.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers synchronously, so hoveredItem() can be read on the next line without
    // running the event loop.
    QCoreApplication::sendEvent(&row, &move);
}

// Finds the element at the moment of the click and presses the middle of its frame, so the tests
// hold no button coordinates of their own. The row must already be resized, because the frames
// depend on its size.
void click(CapsuleRow& row, Id id)
{
    const std::optional<CapsuleElement> element = row.element(id);
    // A fatal assertion returns from this helper only, and the calling test goes on. Callers
    // therefore also check the counter or the state that the click should have changed.
    ASSERT_TRUE(element) << "no element " << int(id);
    QTest::mouseClick(&row, Qt::LeftButton, {}, element->frame.center().toPoint());
}

// One row of the phase table: a model set-up and the centre element expected from it.
struct PhaseCase
{
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // letters and digits, without spaces or hyphens.
    const char* name;
    SetUp setUp;
    Phase phase;
    // Expected first entry of elements(). The row lists its centre before any side buttons, and
    // the test relies on that order.
    Id centre;
    QSizeF size;
};

class CapsulePhaseTest : public ::testing::TestWithParam<PhaseCase>
{};

} // namespace

// Each case gets a fresh model, set up completely before the row is built, so no change
// notification is involved: the row has to come out right from the initial state alone.
TEST_P(CapsulePhaseTest, ThePhaseChoosesOneCentre)
{
    RecordingOverlayModel model;
    GetParam().setUp(model);
    CapsuleRow row(model);
    row.resize(260, 48);
    // phaseFor is static and takes the model alone, so the phase is checked apart from anything
    // the widget remembers, such as hover.
    EXPECT_EQ(CapsuleRow::phaseFor(model), GetParam().phase);
    // A copy of the list is kept, so the frames compared below all come from one layout.
    const std::vector<CapsuleElement> elements = row.elements();
    // Fatal, because front() on an empty vector would be undefined.
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().id, GetParam().centre);
    EXPECT_EQ(elements.front().frame.size(), GetParam().size);
    // Centred, 9 points above the bottom of the panel.
    EXPECT_DOUBLE_EQ(elements.front().frame.center().x(), 130);
    // The row is 48 high and 48 - 9 = 39. A 30 high pill then spans 9 to 39 and the 22 high
    // resting one 17 to 39: pills of different heights share the bottom edge, not the middle.
    EXPECT_DOUBLE_EQ(elements.front().frame.bottom(), 39);
}

// The cases cover each phase and also the precedence between them: a meeting beats an error, an
// agent beats the resting bubble, and a dictation in progress beats the agent.
INSTANTIATE_TEST_SUITE_P(
    Table, CapsulePhaseTest,
    ::testing::Values(
        PhaseCase{"Hidden", [](auto&) {}, Phase::Idle, Id::IdlePill, {44, 22}},
        PhaseCase{"Bubble",
                  [](auto& m) { m.setState(OverlayState::bubble()); },
                  Phase::Idle,
                  Id::IdlePill,
                  {44, 22}},
        PhaseCase{"ResultRestsTheCapsule",
                  [](auto& m) { m.setState(OverlayState::result("r")); },
                  Phase::Idle,
                  Id::IdlePill,
                  {44, 22}},
        PhaseCase{"ListeningBeforeTheSession",
                  [](auto& m) { m.setState(OverlayState::listening()); },
                  Phase::Connecting,
                  Id::ConnectingPill,
                  {72, 30}},
        PhaseCase{"TranscribingWithTheSession",
                  [](auto& m) {
                      // The session flag decides between Connecting and Listening. Without it the
                      // listening case above lands on the 72 wide connecting pill; with it a
                      // transcribing state gives the 80 wide listening pill.
                      m.setIsSessionReady(true);
                      m.setState(OverlayState::transcribing("t"));
                  },
                  Phase::Listening,
                  Id::ListeningPill,
                  {80, 30}},
        PhaseCase{"Processing",
                  [](auto& m) { m.setState(OverlayState::processing()); },
                  Phase::Processing,
                  Id::ProcessingPill,
                  {72, 30}},
        PhaseCase{
            "Done", [](auto& m) { m.setState(OverlayState::done()); }, Phase::Done, Id::DonePill, {60, 30}},
        PhaseCase{"Error",
                  [](auto& m) { m.setState(OverlayState::error(OverlayError::generic("e"))); },
                  Phase::Error,
                  Id::ErrorPill,
                  {44, 30}},
        PhaseCase{"MeetingWinsOverAnError",
                  [](auto& m) {
                      // The error state stays in the model while meeting mode is switched on, so
                      // both conditions hold at once and the expected Meeting phase shows which
                      // one is tested first.
                      m.setState(OverlayState::error(OverlayError::generic("e")));
                      m.setMeetingMode(true);
                  },
                  Phase::Meeting,
                  Id::MeetingPill,
                  {80, 30}},
        PhaseCase{"AgentOnlyOverTheBubble",
                  [](auto& m) {
                      // The companion counts only while the overlay rests. Here the state is the
                      // bubble, so Agent replaces Idle; in the last case of the table the state is
                      // processing and the same companion changes nothing.
                      setCompanionOn(m, true);
                      m.setState(OverlayState::bubble());
                  },
                  Phase::Agent,
                  Id::AgentPill,
                  {80, 30}},
        PhaseCase{"AgentLaunchingWithAnEmptyName",
                  [](auto& m) {
                      setCompanionOn(m, true);
                      // An empty name still means that a launch is under way. Testing the name for
                      // emptiness instead of testing whether a launch is set would show AgentPill
                      // here in place of LaunchPill.
                      m.setAgentLaunching(QString());
                      m.setState(OverlayState::bubble());
                  },
                  Phase::Agent,
                  Id::LaunchPill,
                  {80, 30}},
        PhaseCase{"AgentDoesNotCoverADictation",
                  [](auto& m) {
                      setCompanionOn(m, true);
                      m.setState(OverlayState::processing());
                  },
                  Phase::Processing,
                  Id::ProcessingPill,
                  {72, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

// Hover and expansion are separate facts: the row remembers the pointer in every phase, but opens
// only when the phase is the resting one.
TEST(CapsuleRowTest, OnlyTheRestingCapsuleExpands)
{
    RecordingOverlayModel model;
    model.setIsSessionReady(true);
    model.setState(OverlayState::listening());
    CapsuleRow row(model);
    // The pointer enters during a dictation. The row must record it even though nothing opens,
    // because no second enter event comes when the dictation ends.
    row.hover(true);
    EXPECT_TRUE(row.isHovered());
    EXPECT_FALSE(row.expanded());

    model.setState(OverlayState::bubble());
    QCoreApplication::processEvents();
    // Still inside: the capsule that comes to rest expands at once.
    EXPECT_TRUE(row.expanded());
    EXPECT_TRUE(has(row, Id::MicButton));
    // The microphone button takes the place of the idle pill as the centre, so the two are never
    // expected together.
    EXPECT_FALSE(has(row, Id::IdlePill));
}

// The open picker is a second reason to be expanded, independent of hover. Without it the capsule
// would shrink as soon as the pointer moved off the row.
TEST(CapsuleRowTest, AnOpenAgentPickerKeepsItExpandedWithoutThePointer)
{
    RecordingOverlayModel model;
    model.setState(OverlayState::bubble());
    model.setAgentPickerOpen(true);
    CapsuleRow row(model);
    EXPECT_FALSE(row.isHovered());
    EXPECT_TRUE(row.expanded());
}

// The key is what tells the row that its shape changed. It must stay equal for changes that merely
// move the wave or the text and differ for those that add, remove or swap elements; otherwise the
// spring would restart on every level update or miss a new button.
TEST(CapsuleRowTest, AnimationKeyFollowsShapeNotLevelOrText)
{
    RecordingOverlayModel model;
    model.setIsSessionReady(true);
    model.setState(OverlayState::transcribing("a"));
    CapsuleRow row(model);
    const QString listening = row.animKey();
    // Eight fields give seven separators. In the expected string the double hyphen is an empty
    // sixth field, which keeps its place so that later fields do not shift.
    EXPECT_EQ(listening.count(QLatin1Char('-')), 7);
    EXPECT_EQ(listening, QStringLiteral("listening-false-false-false-false--false-false"));

    model.setMicAmplitude(0.8f);
    model.setState(OverlayState::transcribing("a longer text"));
    EXPECT_EQ(row.animKey(), listening);

    // The action is a plain member and no events are run before the next read, so the key is
    // worked out from the model at the call and not taken from a stored copy.
    model.onStopRecording = [] {};
    EXPECT_NE(row.animKey(), listening);

    model.setState(OverlayState::error(OverlayError::generic("one")));
    const QString first = row.animKey();
    // Setting an equal error again must not change the key, so a repeated report does not animate.
    // A different message, as with "two" below, does.
    model.setState(OverlayState::error(OverlayError::generic("one")));
    EXPECT_EQ(row.animKey(), first);
    model.setState(OverlayState::error(OverlayError::generic("two")));
    EXPECT_NE(row.animKey(), first);

    setCompanionOn(model, true);
    model.setState(OverlayState::bubble());
    const QString resting = row.animKey();
    // Launching swaps the agent's centre without leaving the Agent phase, so the phase name alone
    // could not tell the two shapes apart.
    model.setAgentLaunching(QStringLiteral("codex"));
    EXPECT_NE(row.animKey(), resting);
}

// Follows one row through three rounds: leave, leave and return, leave twice. A collapse takes
// effect only if no hover change came after the exit that scheduled it.
TEST(CapsuleRowTest, LeavingCollapsesAfterTheDelayUnlessThePointerReturns)
{
    RecordingOverlayModel model;
    model.setState(OverlayState::bubble());
    model.onSecretaryTapped = [] {};
    CapsuleRow row(model);
    ManualDelay delay;
    // Must be installed before the first hover(false), since that call is what requests the delay.
    row.setDelay(delay.delay());

    row.hover(true);
    // The secretary button exists only in the expanded capsule and only because its action was set
    // above, so it serves as the visible sign of being open.
    ASSERT_TRUE(has(row, Id::SecretaryButton));
    row.hover(false);
    // Fatal, because runNext() below takes from this queue and needs an entry in it.
    ASSERT_EQ(delay.pending.size(), 1u);
    EXPECT_EQ(delay.lastDelay, std::chrono::milliseconds(250));
    // Until the delay has passed the capsule stays open.
    EXPECT_TRUE(row.expanded());

    // Back inside before the delay passed: the pending collapse does nothing.
    row.hover(true);
    delay.runNext();
    EXPECT_TRUE(row.isHovered());
    EXPECT_TRUE(has(row, Id::SecretaryButton));

    // Two exits: only the last one's collapse counts.
    row.hover(false);
    // Queues a second collapse, so two entries wait. Running the first leaves the row hovered
    // because a newer exit exists; running the second closes it.
    row.hover(false);
    delay.runNext();
    EXPECT_TRUE(row.isHovered());
    delay.runNext();
    EXPECT_FALSE(row.isHovered());
    EXPECT_FALSE(row.expanded());
    EXPECT_FALSE(has(row, Id::SecretaryButton));
    EXPECT_TRUE(has(row, Id::IdlePill));
}

// The highlighted button and the hover of the whole row are cleared together, at the collapse and
// not at the exit. A highlight that survived would show up again on the next expansion.
TEST(CapsuleRowTest, CollapseClearsTheHoveredButton)
{
    RecordingOverlayModel model;
    model.setState(OverlayState::bubble());
    CapsuleRow row(model);
    row.resize(190, 48);
    ManualDelay delay;
    row.setDelay(delay.delay());
    row.hover(true);
    // The optional is read without a check because hover(true) has just expanded the row, and the
    // microphone button needs no action to exist.
    const QRectF mic = row.element(Id::MicButton)->frame;
    moveTo(row, mic.center());
    EXPECT_EQ(row.hoveredItem(), Item::Mic);
    row.hover(false);
    // The delay has not run yet, so the capsule is still open and its highlight stays.
    EXPECT_EQ(row.hoveredItem(), Item::Mic);
    delay.runNext();
    EXPECT_EQ(row.hoveredItem(), std::nullopt);
}

// Enter and leave events of two neighbouring buttons can arrive in either order, and both must end
// on the button that was entered.
TEST(CapsuleRowTest, MovingBetweenButtonsEndsOnTheSecondInEitherOrder)
{
    // B's enter before A's leave, and A's leave before B's enter.
    EXPECT_EQ(RoundButton::left(RoundButton::entered(Item::Agent), Item::App), Item::Agent);
    // The other order: leaving App first gives nothing, as the next line shows, and entering Agent
    // then sets it whatever was there before.
    EXPECT_EQ(RoundButton::entered(Item::Agent), Item::Agent);
    // left() clears the value only when it still names the button being left. In the first check
    // the value is already Agent, so the late leave of App keeps it.
    EXPECT_EQ(RoundButton::left(Item::App, Item::App), std::nullopt);
    EXPECT_EQ(RoundButton::left(std::nullopt, Item::App), std::nullopt);

    RecordingOverlayModel model;
    model.setState(OverlayState::bubble());
    model.assignFocusedApp(OverlayApp::from("org.example.Editor", "Editor", sampleIcon()));
    // Gives the row an agent button; the application button needs only the focused application
    // assigned above.
    model.onAgentTapped = [] {};
    CapsuleRow row(model);
    row.resize(190, 48);
    row.hover(true);
    moveTo(row, row.element(Id::AppButton)->frame.center());
    EXPECT_EQ(row.hoveredItem(), Item::App);
    moveTo(row, row.element(Id::AgentButton)->frame.center());
    EXPECT_EQ(row.hoveredItem(), Item::Agent);
    // Between the buttons nothing is hovered.
    moveTo(row, QPointF(95, 2));
    EXPECT_EQ(row.hoveredItem(), std::nullopt);
}

namespace {

// One row of the click table. The action adds to a counter owned by the test body, which the
// set-up receives by reference and which must outlive the model's use of it.
struct ClickCase
{
    const char* name;
    // Installs the action under test, counting into `calls`; the rest of the set-up around it.
    std::function<void(RecordingOverlayModel&, int& calls)> setUp;
    // Whether the row is opened by hover before the click. The buttons of the resting capsule need
    // it; the idle pill needs the opposite, since expanding replaces it.
    bool hovered;
    Id button;
};

class CapsuleClickTest : public ::testing::TestWithParam<ClickCase>
{};

// The resting state with the companion on, which gives the Agent phase. It touches no actions, so
// a case may install them before calling it.
void agentResting(RecordingOverlayModel& m)
{
    setCompanionOn(m, true);
    m.setState(OverlayState::bubble());
}

// A meeting without a ready session: meeting mode alone decides the phase, so the session flag is
// left as it is.
void meeting(RecordingOverlayModel& m)
{
    m.setMeetingMode(true);
    m.setState(OverlayState::listening());
}

} // namespace

// Checks for exactly one call, so a click handled on both press and release, or by two overlapping
// elements, would fail as well as one that is lost.
TEST_P(CapsuleClickTest, AClickOnTheButtonCallsItsAction)
{
    RecordingOverlayModel model;
    int calls = 0;
    GetParam().setUp(model, calls);
    CapsuleRow row(model);
    row.resize(320, 48);
    if (GetParam().hovered) {
        row.hover(true);
    }
    click(row, GetParam().button);
    EXPECT_EQ(calls, 1);
    // Beside the button nothing is called.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(calls, 1);
}

// Every set-up finishes before the row is built, so it does not matter whether a case installs its
// action before or after setting the state.
INSTANTIATE_TEST_SUITE_P(Table, CapsuleClickTest,
                         ::testing::Values(ClickCase{"IdlePill",
                                                     [](auto& m, int& calls) {
                                                         m.setState(OverlayState::bubble());
                                                         m.onBubbleActivate = [&calls] { ++calls; };
                                                     },
                                                     false, Id::IdlePill},
                                           ClickCase{"Mic",
                                                     [](auto& m, int& calls) {
                                                         m.setState(OverlayState::bubble());
                                                         // The same action as for the idle pill above. The
                                                         // two cases differ only in hover, which decides
                                                         // whether the pill or the microphone button carries
                                                         // it.
                                                         m.onBubbleActivate = [&calls] { ++calls; };
                                                     },
                                                     true, Id::MicButton},
                                           ClickCase{"Agent",
                                                     [](auto& m, int& calls) {
                                                         m.setState(OverlayState::bubble());
                                                         m.onAgentTapped = [&calls] { ++calls; };
                                                     },
                                                     true, Id::AgentButton},
                                           ClickCase{"Secretary",
                                                     [](auto& m, int& calls) {
                                                         m.setState(OverlayState::bubble());
                                                         m.onSecretaryTapped = [&calls] { ++calls; };
                                                     },
                                                     true, Id::SecretaryButton},
                                           ClickCase{"ListeningStop",
                                                     [](auto& m, int& calls) {
                                                         m.setIsSessionReady(true);
                                                         m.setState(OverlayState::listening());
                                                         m.onStopRecording = [&calls] { ++calls; };
                                                     },
                                                     false, Id::ListeningStop},
                                           ClickCase{"MeetingStop",
                                                     [](auto& m, int& calls) {
                                                         m.onStopRecording = [&calls] { ++calls; };
                                                         meeting(m);
                                                     },
                                                     false, Id::MeetingStop},
                                           ClickCase{"Screen",
                                                     [](auto& m, int& calls) {
                                                         m.onScreenRecordTapped = [&calls] { ++calls; };
                                                         meeting(m);
                                                     },
                                                     false, Id::ScreenButton},
                                           ClickCase{"AgentSwitch",
                                                     [](auto& m, int& calls) {
                                                         m.onAgentSwitchTapped = [&calls] { ++calls; };
                                                         agentResting(m);
                                                     },
                                                     false, Id::AgentSwitchButton},
                                           ClickCase{"AgentMute",
                                                     [](auto& m, int& calls) {
                                                         m.onAgentMuteTapped = [&calls] { ++calls; };
                                                         agentResting(m);
                                                     },
                                                     false, Id::AgentMuteButton},
                                           ClickCase{"AgentStop",
                                                     [](auto& m, int& calls) {
                                                         // Both agent actions are installed, so the case
                                                         // fails if the stop button calls the general one,
                                                         // instead of or in addition to the stop action.
                                                         m.onAgentStopTapped = [&calls] { ++calls; };
                                                         m.onAgentTapped = [] {
                                                             FAIL() << "the stop action comes first";
                                                         };
                                                         agentResting(m);
                                                     },
                                                     false, Id::AgentStop},
                                           ClickCase{"AgentStopFallsBackToTheAgentAction",
                                                     [](auto& m, int& calls) {
                                                         // With no stop action set, the same button calls the
                                                         // general agent action.
                                                         m.onAgentTapped = [&calls] { ++calls; };
                                                         agentResting(m);
                                                     },
                                                     false, Id::AgentStop},
                                           ClickCase{"AgentPillResumes",
                                                     [](auto& m, int& calls) {
                                                         m.onAgentResume = [&calls] { ++calls; };
                                                         agentResting(m);
                                                     },
                                                     false, Id::AgentPill}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// One row of the presence table. Both lists are needed: without an expected element, a row that
// laid out nothing at all would pass every absence check.
struct AbsentCase
{
    const char* name;
    SetUp setUp;
    bool hovered;
    std::vector<Id> absent;
    std::vector<Id> present;
};

class CapsuleAbsentTest : public ::testing::TestWithParam<AbsentCase>
{};

} // namespace

// For most side buttons the presence of the action in the model decides whether the button exists,
// so a button that could do nothing is not shown. The table also holds the exceptions.
TEST_P(CapsuleAbsentTest, AButtonExistsOnlyWithItsAction)
{
    RecordingOverlayModel model;
    GetParam().setUp(model);
    CapsuleRow row(model);
    row.resize(320, 48);
    if (GetParam().hovered) {
        row.hover(true);
    }
    // The loops use non-fatal checks and print the numeric id, so one run reports every wrong
    // element of a case.
    for (Id id : GetParam().absent) {
        EXPECT_FALSE(has(row, id)) << int(id);
    }
    for (Id id : GetParam().present) {
        EXPECT_TRUE(has(row, id)) << int(id);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CapsuleAbsentTest,
    ::testing::Values(
        AbsentCase{"RestingNotExpanded",
                   [](auto& m) {
                       m.setState(OverlayState::bubble());
                       m.assignFocusedApp(OverlayApp::from("org.example.Editor", "Editor", QIcon()));
                       // The actions and the application are all there, and still only the pill is
                       // expected, because without hover the capsule is not expanded.
                       m.onAgentTapped = [] {};
                       m.onSecretaryTapped = [] {};
                   },
                   false,
                   {Id::AppButton, Id::AgentButton, Id::SecretaryButton, Id::MicButton},
                   {Id::IdlePill}},
        AbsentCase{"ExpandedWithoutActions",
                   [](auto& m) { m.setState(OverlayState::bubble()); },
                   true,
                   {Id::AppButton, Id::AgentButton, Id::SecretaryButton},
                   {Id::MicButton}},
        AbsentCase{"ExpandedWithAnApplicationOnly",
                   [](auto& m) {
                       m.setState(OverlayState::bubble());
                       // The icon is empty here: an assigned application is enough for the button,
                       // with or without a picture.
                       m.assignFocusedApp(OverlayApp::from("org.example.Editor", "Editor", QIcon()));
                   },
                   true,
                   {Id::AgentButton, Id::SecretaryButton},
                   {Id::AppButton}},
        AbsentCase{"PushToTalkDictation",
                   [](auto& m) {
                       // With no stop action set, a dictation shows its pill without a stop
                       // button.
                       m.setIsSessionReady(true);
                       m.setState(OverlayState::listening());
                   },
                   false,
                   {Id::ListeningStop},
                   {Id::ListeningPill}},
        AbsentCase{"MeetingWithoutStopOrScreen",
                   [](auto& m) { meeting(m); },
                   false,
                   {Id::MeetingStop, Id::ScreenButton},
                   {Id::Timer}},
        AbsentCase{"LaunchingAgent",
                   [](auto& m) {
                       m.onAgentSwitchTapped = [] {};
                       m.onAgentMuteTapped = [] {};
                       // During a launch the switch and mute buttons are left out although their
                       // actions are set. The stop button is expected although neither agent
                       // action is set, so its presence does not follow the rule of the others.
                       m.setAgentLaunching(QStringLiteral("codex"));
                       agentResting(m);
                   },
                   false,
                   {Id::AgentSwitchButton, Id::AgentMuteButton},
                   {Id::LaunchPill, Id::AgentStop}},
        AbsentCase{"AgentWithTheMuteOnly",
                   [](auto& m) {
                       m.onAgentMuteTapped = [] {};
                       agentResting(m);
                   },
                   false,
                   {Id::AgentSwitchButton},
                   {Id::AgentMuteButton}},
        AbsentCase{"ErrorShowsNoSides",
                   [](auto& m) {
                       // Stop and screen actions are present and the row is hovered, yet an error
                       // shows its pill alone: the phase is decided before the actions are looked
                       // at.
                       m.onStopRecording = [] {};
                       m.onScreenRecordTapped = [] {};
                       m.setState(OverlayState::error(OverlayError::generic("e")));
                   },
                   true,
                   {Id::ListeningStop, Id::MeetingStop, Id::ScreenButton, Id::MicButton, Id::Timer},
                   {Id::ErrorPill}}),
    [](const auto& info) { return std::string(info.param.name); });

// The centre is placed first and the sides grow outwards from it, so adding or removing a side
// button never moves the pill.
TEST(CapsuleRowTest, SidesHangOneGapBesideTheCentre)
{
    RecordingOverlayModel model;
    model.onStopRecording = [] {};
    model.onScreenRecordTapped = [] {};
    meeting(model);
    CapsuleRow row(model);
    row.resize(320, 48);
    const QRectF centre = row.element(Id::MeetingPill)->frame;
    const QRectF timer = row.element(Id::Timer)->frame;
    const QRectF stop = row.element(Id::MeetingStop)->frame;
    const QRectF screen = row.element(Id::ScreenButton)->frame;
    EXPECT_DOUBLE_EQ(centre.center().x(), 160);
    // QRectF::right() is left plus width, unlike QRect::right(), so the gap is exactly 8. In a 320
    // wide row the pill spans 120 to 200, the timer 208 to 278, the stop button starts at 286 and
    // the screen button ends at 112.
    EXPECT_DOUBLE_EQ(timer.left(), centre.right() + 8);
    EXPECT_EQ(timer.size(), QSizeF(70, 30));
    EXPECT_DOUBLE_EQ(stop.left(), timer.right() + 8);
    EXPECT_DOUBLE_EQ(screen.right(), centre.left() - 8);
    EXPECT_DOUBLE_EQ(screen.center().y(), centre.center().y());
    // The panel for it: the centre, twice the wider side and the outer padding.
    EXPECT_EQ(row.sizeHint(), QSize(80 + 2 * (70 + 8 + 30 + 8) + 2 * 14, 48));
}

// Two rules for one kind of button: screen and stop keep the action found at layout, while the
// agent switch looks its action up in the model at each click.
TEST(CapsuleRowTest, ActionsAreReadAtTheClickExceptScreenAndStop)
{
    RecordingOverlayModel model;
    int screen = 0;
    int stop = 0;
    model.onScreenRecordTapped = [&screen] { ++screen; };
    model.onStopRecording = [&stop] { ++stop; };
    meeting(model);
    CapsuleRow row(model);
    row.resize(320, 48);
    // Lays the row out while both actions are still set; this is the point at which the two
    // buttons take them.
    ASSERT_TRUE(row.element(Id::ScreenButton));
    // Cleared without a redraw: the buttons keep the actions they were drawn with.
    model.onScreenRecordTapped = nullptr;
    model.onStopRecording = nullptr;
    click(row, Id::ScreenButton);
    click(row, Id::MeetingStop);
    EXPECT_EQ(screen, 1);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(row.element(Id::ScreenButton)->help, QStringLiteral("Записать экран — выбрать экран или окно"));
    // Restored before the recording flag changes, because that change leads to a new layout, and a
    // layout made without the action would have no screen button to read the help from.
    model.onScreenRecordTapped = [&screen] { ++screen; };
    model.setIsScreenRecording(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(row.element(Id::ScreenButton));
    EXPECT_EQ(row.element(Id::ScreenButton)->help, QStringLiteral("Остановить запись экрана"));

    RecordingOverlayModel agent;
    int switches = 0;
    agent.onAgentSwitchTapped = [&switches] { ++switches; };
    agentResting(agent);
    CapsuleRow agentRow(agent);
    agentRow.resize(320, 48);
    ASSERT_TRUE(agentRow.element(Id::AgentSwitchButton));
    // The button is still laid out and clickable, but its lookup now finds no action, so the click
    // has to do nothing and the counter stays at 0.
    agent.onAgentSwitchTapped = nullptr;
    click(agentRow, Id::AgentSwitchButton);
    EXPECT_EQ(switches, 0);
    // Adds 10 where the first action added 1, so the final 10 proves that the replacement ran once
    // and the old action not at all; a kept action would have left other totals.
    agent.onAgentSwitchTapped = [&switches] { switches += 10; };
    click(agentRow, Id::AgentSwitchButton);
    EXPECT_EQ(switches, 10);
}

// The button owns no callback in the model: its click flips a flag there, and the help text
// follows that flag in both directions.
TEST(CapsuleRowTest, TheApplicationButtonTogglesTheStyleAndItsHelp)
{
    RecordingOverlayModel model;
    model.setState(OverlayState::bubble());
    model.assignFocusedApp(OverlayApp::from("org.example.Editor", "Editor", sampleIcon()));
    CapsuleRow row(model);
    row.resize(190, 48);
    row.hover(true);
    EXPECT_EQ(row.element(Id::AppButton)->help,
              QStringLiteral("Текст подстроится под «Editor» — нажмите, чтобы не применять"));
    click(row, Id::AppButton);
    EXPECT_TRUE(model.appStyleDisabled());
    // The flag is readable right after the click, but the help belongs to the laid-out element and
    // is read after pending events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(row.element(Id::AppButton)->help,
              QStringLiteral("Стиль «Editor» не применяется — нажмите, чтобы вернуть"));
    click(row, Id::AppButton);
    EXPECT_FALSE(model.appStyleDisabled());
}

// The first half reads the texts of a waiting, unmuted agent with its default name; the second
// changes name, mute, work and hearing together and reads the same elements again.
TEST(CapsuleRowTest, HelpTextsNameTheAgent)
{
    RecordingOverlayModel model;
    model.onAgentSwitchTapped = [] {};
    model.onAgentMuteTapped = [] {};
    agentResting(model);
    CapsuleRow row(model);
    EXPECT_EQ(row.agentHelp(), QStringLiteral("Kes — голосовой ассистент"));
    EXPECT_EQ(row.element(Id::AgentSwitchButton)->help,
              QStringLiteral("Kes — нажмите, чтобы сменить агента"));
    EXPECT_EQ(row.element(Id::AgentMuteButton)->help,
              QStringLiteral("Выключить микрофон — Kes не будет вас слышать"));
    EXPECT_EQ(row.element(Id::AgentStop)->help, QStringLiteral("Выключить Kes"));
    EXPECT_EQ(row.element(Id::AgentPill)->help, QStringLiteral("Агент ждёт — просто заговорите или нажмите"));

    // An empty name is inserted as it is, with no fallback: the switch help then begins with the
    // space before the dash. The mute help keeps its name, so that text does not use the agent
    // name.
    model.setAgentName(QString());
    companion(model).setMuted(true);
    // Working changes what the stop button offers, from switching the agent off to stopping its
    // work.
    companion(model).setAgentWorking(true);
    companion(model).setHearing(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(row.agentHelp(), QStringLiteral("Kes · "));
    EXPECT_EQ(row.element(Id::AgentSwitchButton)->help, QStringLiteral(" — нажмите, чтобы сменить агента"));
    EXPECT_EQ(row.element(Id::AgentMuteButton)->help,
              QStringLiteral("Микрофон выключен — нажмите, чтобы Kes снова слышал"));
    EXPECT_EQ(row.element(Id::AgentStop)->help, QStringLiteral("Остановить работу агента"));
    EXPECT_EQ(row.element(Id::AgentPill)->help, QStringLiteral("Слышу вас"));
}

// Watches the animations themselves, where the key test above compares strings: the spring must
// rest through level and text updates and run when a button appears.
TEST(CapsuleRowTest, OnlyAChangeOfShapeStartsTheSpring)
{
    // Set before the row exists, so that the spring is allowed to run whatever the reduced motion
    // setting would be otherwise.
    DSReduceMotion::instance().setOverride(false);
    RecordingOverlayModel model;
    model.setIsSessionReady(true);
    model.setState(OverlayState::transcribing("a"));
    CapsuleRow row(model);
    row.resize(190, 48);
    // Called for its effect, the result is not needed: the row gets a first layout, which the
    // later ones are compared with.
    row.elements();
    const auto springing = [&row] {
        // Searched anew on each call, so tweens that the row creates later are counted too.
        const QList<DSTween*> tweens = row.findChildren<DSTween*>();
        return std::any_of(tweens.begin(), tweens.end(),
                           [](const DSTween* tween) { return tween->isRunning(); });
    };
    EXPECT_FALSE(springing());

    // The level and the transcript move the wave, never the shape.
    model.setMicAmplitude(0.7f);
    model.setState(OverlayState::transcribing("a longer text"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(springing());

    // A stop action comes with the next published change, and the stop button springs in.
    model.onStopRecording = [] {};
    // Assigning an action publishes nothing by itself. The level goes from 0.7 to 0.5 to cause a
    // change notification, and the layout that follows finds the stop action.
    model.setMicAmplitude(0.5f);
    QCoreApplication::processEvents();
    EXPECT_TRUE(has(row, Id::ListeningStop));
    EXPECT_TRUE(springing());
    // An upper limit of five seconds for the loop below. If the spring never settles, the loop
    // ends anyway and the last check fails instead of the test hanging.
    QDeadlineTimer ceiling(5000);
    while (springing() && !ceiling.hasExpired()) {
        // qWait runs the event loop while it waits; a plain sleep would keep the animation from
        // advancing.
        QTest::qWait(5);
    }
    EXPECT_FALSE(springing());
}

/*
 * Checks the actions that post pointer and keyboard input, by comparing the exact sequence of
 * events on the faked desktop with the answer given. Tables cover how arguments are read, and
 * separate tests cover what happens over time: typing in chunks beside other work, waiting for
 * held modifier keys, and losing the keyboard halfway. Two kinds of state decide whether input may
 * go out, the process in front and the window holding the keyboard, and tests set them on the
 * shared fake before acting. Rows run on one fixture, so events are cleared before each, and hooks
 * or flags that would reach into later steps are put back.
 */
#include "UIActuatorFixture.h"

#include "Services/UIActuation/UIActionParams.h"
#include "Services/UIActuation/UITreeReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

using namespace UIActuatorSuite;

// The point comes from "el", then "at", then "x" and "y", and an unknown "el" is passed over
// instead of refused while coordinates are there. Numeric strings count as numbers, and fractions
// are cut towards zero: "45.5" gives 45 and -3.9 gives -3. Clicks are limited to one to three, so
// 5 becomes three and 0 becomes one.
TEST_F(UIActuatorTest, PointerActionsResolveTheirPointAndPostTheirEvents)
{
    observe();
    // Read after observe(), as the rows below pass it as "el" and "from_el".
    const int ok = numberOf(button); // its centre is 50,45
    const QJsonObject at{{QStringLiteral("x"), 7}, {QStringLiteral("y"), 8}};
    const QString needPoint = QStringLiteral("нужен el или x, y");
    // In the scroll rows an event reads "wheel dy,dx". The default is 5 down, "up" makes it -5,
    // and a given "dy" wins even when it is 0. A lone "dx" of 3 keeps the default dy, which gives
    // "wheel 5,3".
    const struct
    {
        const char* name;
        QString action;
        QJsonObject params;
        QString error;
        QString detail;
        QStringList events;
    } cases[] = {
        {"click: el before x, y",
         "click",
         {{"el", ok}, {"x", 1}, {"y", 1}},
         {},
         "50,45",
         {"move 50,45", "down 1", "up 1"}},
        {"click: at before x, y",
         "click",
         {{"at", at}, {"x", 1}, {"y", 1}},
         {},
         "7,8",
         {"move 7,8", "down 1", "up 1"}},
        {"click: an unknown el falls back to x, y",
         "click",
         {{"el", 999}, {"x", 3}, {"y", 4}},
         {},
         "3,4",
         {"move 3,4", "down 1", "up 1"}},
        {"click: an unknown el alone", "click", {{"el", 999}}, "BAD_ARGS", needPoint, {}},
        {"click: no point", "click", {}, "BAD_ARGS", needPoint, {}},
        {"click: numeric strings",
         "click",
         {{"x", "120"}, {"y", "45.5"}},
         {},
         "120,45",
         {"move 120,45", "down 1", "up 1"}},
        {"click: towards zero",
         "click",
         {{"x", 12.7}, {"y", -3.9}},
         {},
         "12,-3",
         {"move 12,-3", "down 1", "up 1"}},
        {"click: count 5 is three",
         "click",
         {{"x", 1}, {"y", 1}, {"count", 5}},
         {},
         "1,1",
         {"move 1,1", "down 1", "up 1", "down 1", "up 1", "down 1", "up 1"}},
        {"click: count 0 is one",
         "click",
         {{"x", 1}, {"y", 1}, {"count", 0}},
         {},
         "1,1",
         {"move 1,1", "down 1", "up 1"}},
        {"click: count as a string",
         "click",
         {{"x", 1}, {"y", 1}, {"count", "2"}},
         {},
         "1,1",
         {"move 1,1", "down 1", "up 1", "down 1", "up 1"}},
        {"click: right",
         "click",
         {{"x", 1}, {"y", 1}, {"button", "right"}},
         {},
         "1,1",
         {"move 1,1", "down 3", "up 3"}},
        {"click: Right is left",
         "click",
         {{"x", 1}, {"y", 1}, {"button", "Right"}},
         {},
         "1,1",
         {"move 1,1", "down 1", "up 1"}},
        {"click: out of range", "click", {{"x", 1e300}, {"y", 1}}, "BAD_ARGS", needPoint, {}},
        {"drag: an end missing",
         "drag",
         {{"from", at}},
         "BAD_ARGS",
         "нужны from_el / from {x,y} и to_el / to {x,y}",
         {}},
        {"scroll: no point, down by default", "scroll", {}, {}, {}, {"wheel 5,0"}},
        {"scroll: up", "scroll", {{"direction", "up"}}, {}, {}, {"wheel -5,0"}},
        {"scroll: dy wins over direction", "scroll", {{"dy", 0}, {"direction", "up"}}, {}, {}, {"wheel 0,0"}},
        {"scroll: any other direction is down", "scroll", {{"direction", "left"}}, {}, {}, {"wheel 5,0"}},
        {"scroll: dx alone", "scroll", {{"dx", 3}}, {}, {}, {"wheel 5,3"}},
        {"scroll: at an element", "scroll", {{"el", ok}, {"dy", "-2"}}, {}, {}, {"move 50,45", "wheel -2,0"}},
        {"hover: no point", "hover", {{"el", 999}}, "BAD_ARGS", {}, {}},
        {"hover: at", "hover", {{"at", at}}, {}, {}, {"move 7,8"}},
    };
    for (const auto& c : cases) {
        // Rows compare the full list, so an event left from the row before would fail this one.
        input.events.clear();
        const UIActionResult result = act(c.action, c.params);
        EXPECT_EQ(result.ok, c.error.isEmpty()) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.detail, c.detail) << c.name;
        EXPECT_EQ(input.events, c.events) << c.name;
    }

    // A drag: down at the start, twenty steps to the end, up; with x, y alone it drags in place.
    input.events.clear();
    // From 50,45 to 250,145 is 200 across and 100 down, so each of the twenty steps moves 10,5 and
    // the first lands on 60,50.
    const UIActionResult dragged =
        act(QStringLiteral("drag"),
            {{QStringLiteral("from_el"), ok}, {QStringLiteral("to"), QJsonObject{{"x", 250}, {"y", 145}}}});
    EXPECT_TRUE(dragged.ok);
    EXPECT_TRUE(dragged.detail.isEmpty());
    // One move to the start, one press, twenty steps and one release make 23 events. An ASSERT,
    // because the slices below count on that size.
    ASSERT_EQ(input.events.size(), 1 + 1 + 20 + 1);
    EXPECT_EQ(input.events.mid(0, 3), (QStringList{"move 50,45", "down 1", "move 60,50"}));
    // Index 21 is the twentieth step and 22 the release: the pointer has to reach the end exactly
    // before the button goes up.
    EXPECT_EQ(input.events.mid(21), (QStringList{"move 250,145", "up 1"}));
    input.events.clear();
    EXPECT_TRUE(act(QStringLiteral("drag"), {{QStringLiteral("x"), 5}, {QStringLiteral("y"), 6}}).ok);
    // Both ends fall on 5,6, and the steps are not skipped for a drag of no length: the first move
    // and twenty steps make 21.
    EXPECT_EQ(input.events.filter(QStringLiteral("move 5,6")).size(), 21);
}

// Plain coordinates are tied to the observed application as well. Its window 7 is asked to the
// front first, and the click follows only if that works.
TEST_F(UIActuatorTest, ClickNeedsTheApplicationInFront)
{
    observe();
    input.active = 0;
    input.activationWorks = false;
    const UIActionResult clicked =
        act(QStringLiteral("click"), {{QStringLiteral("x"), 1}, {QStringLiteral("y"), 1}});
    EXPECT_EQ(clicked.error, QStringLiteral("NOT_FRONT"));
    // The request is the only event: no pointer move and no press after the refusal.
    EXPECT_EQ(input.events, QStringList{QStringLiteral("activate 7")});

    // The refused attempt must leave nothing behind that blocks a later one; with activation
    // working, the same click asks again and goes through.
    input.activationWorks = true;
    input.events.clear();
    const UIActionResult again =
        act(QStringLiteral("click"), {{QStringLiteral("x"), 1}, {QStringLiteral("y"), 1}});
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(input.events.first(), QStringLiteral("activate 7"));
}

// type_text: its argument cases and answers, the chunks of 16 UTF-16 units (a surrogate pair
// never split) and the Return of "submit".
TEST_F(UIActuatorTest, TypeTextTypesInChunksAndAnswersItsCases)
{
    observe();
    // Exactly one full chunk, used below to build texts that end at, just past and across the
    // boundary.
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    struct Case
    {
        const char* name;
        QJsonObject params;
        QString error;
        QString detail;
        QStringList events;
    };
    // The detail counts characters as a reader sees them, while chunks count UTF-16 units. "Привет
    // 👋" is 8 characters in 9 units, and the emoji with its skin tone is 1 character in 4 units.
    // Fifteen letters and "😀" make 17 units, but the pair stays whole, so the first chunk runs one
    // unit over and "z" comes alone. "submit" must be a real boolean; the string "true" sends no
    // Return.
    const QList<Case> cases = {
        {"no text", {}, QStringLiteral("BAD_ARGS"), {}, {}},
        {"empty text", {{QStringLiteral("text"), ""}}, QStringLiteral("BAD_ARGS"), {}, {}},
        {"a number", {{QStringLiteral("text"), 5}}, QStringLiteral("BAD_ARGS"), {}, {}},
        {"an element not in the observation",
         {{QStringLiteral("text"), "ab"}, {QStringLiteral("el"), 999}},
         {},
         QStringLiteral("2 симв."),
         {QStringLiteral("type ab")}},
        {"submit",
         {{QStringLiteral("text"), "Привет 👋"}, {QStringLiteral("submit"), true}},
         {},
         QStringLiteral("8 симв."),
         {QStringLiteral("type Привет 👋"), QStringLiteral("keys 65293")}},
        {"submit as a string",
         {{QStringLiteral("text"), "a"}, {QStringLiteral("submit"), "true"}},
         {},
         QStringLiteral("1 симв."),
         {QStringLiteral("type a")}},
        {"one emoji with its skin tone",
         {{QStringLiteral("text"), "👋🏽"}},
         {},
         QStringLiteral("1 симв."),
         {QStringLiteral("type 👋🏽")}},
        {"sixteen units",
         {{QStringLiteral("text"), sixteen}},
         {},
         QStringLiteral("16 симв."),
         {QStringLiteral("type ") + sixteen}},
        {"seventeen units",
         {{QStringLiteral("text"), sixteen + QStringLiteral("q")}},
         {},
         QStringLiteral("17 симв."),
         {QStringLiteral("type ") + sixteen, QStringLiteral("type q")}},
        {"a pair across the boundary",
         {{QStringLiteral("text"), sixteen.left(15) + QStringLiteral("😀z")}},
         {},
         QStringLiteral("17 симв."),
         {QStringLiteral("type ") + sixteen.left(15) + QStringLiteral("😀"), QStringLiteral("type z")}},
        {"a line break",
         {{QStringLiteral("text"), "a\nb"}, {QStringLiteral("submit"), true}},
         {},
         QStringLiteral("3 симв."),
         {QStringLiteral("type a\nb"), QStringLiteral("keys 65293")}},
    };
    for (const Case& c : cases) {
        input.events.clear();
        // An unknown "el" does not stop the typing: its row still expects "type ab", with no focus
        // required.
        const UIActionResult typed = act(QStringLiteral("type_text"), c.params);
        EXPECT_EQ(typed.ok, c.error.isEmpty()) << c.name;
        EXPECT_EQ(typed.error, c.error) << c.name;
        EXPECT_EQ(typed.detail, c.detail) << c.name;
        EXPECT_EQ(input.events, c.events) << c.name;
    }
    // A character the keyboard has no key for ends the typing there, and the answer names it.
    input.events.clear();
    // Marks one character as having no key. Of "ab€c" only "ab" goes out, so the count is 2, and
    // neither the "c" after the gap nor the Return may follow.
    input.untypeable = QStringLiteral("€");
    const UIActionResult lacking = act(QStringLiteral("type_text"),
                                       {{QStringLiteral("text"), "ab€c"}, {QStringLiteral("submit"), true}});
    EXPECT_EQ(lacking.error, QStringLiteral("FAILED"));
    EXPECT_EQ(lacking.detail, QStringLiteral("нет клавиши для «€» (набрано 2 симв.)"));
    EXPECT_EQ(input.events, QStringList{QStringLiteral("type ab")}) << "no Return after a failed typing";
    // Otherwise the mark would stay in force for the typing below.
    input.untypeable.clear();
    // An element of the observation gets the focus before the keys.
    accessibility.tree().clearDone();
    // Success alone would not show that the field was focused, so the tree's record is read next,
    // and the focus has to be its first entry.
    EXPECT_TRUE(act(QStringLiteral("type_text"),
                    {{QStringLiteral("text"), "x"}, {QStringLiteral("el"), numberOf(field)}})
                    .ok);
    ASSERT_FALSE(accessibility.tree().done().isEmpty());
    EXPECT_EQ(accessibility.tree().done().constFirst().kind, QStringLiteral("focus"));
}

// Typing never holds the main thread: while it pauses between chunks other work runs, and a stop
// (the voice layer switching off) ends it before the next chunk, without its Return.
TEST_F(UIActuatorTest, TypingRunsBesideOtherWorkAndAStopEndsItBetweenChunks)
{
    observe();
    // Started and not waited for, so the test goes on while the typing runs. 160 units in chunks
    // of 16 make ten events, enough to stop somewhere in the middle.
    auto typing = actuator.run(QStringLiteral("type_text"), {{QStringLiteral("text"), QString(160, u'a')},
                                                             {QStringLiteral("submit"), true}});
    int turns = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++turns; });
    // A timer with interval 0 fires whenever the event loop is free, so a count above zero shows
    // that the typing gave the loop back.
    other.start(0);
    // Two chunks must be out before the stop, so it lands between chunks and not before the first.
    // The long limit only matters when the typing hangs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.events.size() >= 2; }, 20000));
    EXPECT_GT(turns, 0) << "the event loop turned while typing";
    // Sets the stop while the task is suspended; the task itself ends later, when the wait below
    // lets it go on.
    actuator.stopInput();
    const UIActionResult stopped = QCoro::waitFor(std::move(typing));
    EXPECT_EQ(stopped.error, QStringLiteral("FAILED"));
    EXPECT_EQ(stopped.detail, QStringLiteral("ввод остановлен"));
    // A complete run would give ten typing events, so fewer than ten proves an early end without
    // fixing the exact chunk, which depends on timing.
    EXPECT_LT(input.events.size(), 10) << "160 characters are ten chunks: the stop came before the last";
    EXPECT_FALSE(input.events.contains(QStringLiteral("keys 65293")));
    // The next typing is not stopped by the earlier stop.
    input.events.clear();
    // The stop applies to what was running when it came. If it stayed set, this typing would fail
    // in the same way.
    EXPECT_TRUE(act(QStringLiteral("type_text"), {{QStringLiteral("text"), "ok"}}).ok);
    EXPECT_EQ(input.events, QStringList{QStringLiteral("type ok")});
}

// Where the keys cannot let go of modifier keys the user still holds (a Wayland desktop reads them
// with the keys), typed text, the Return of a submit and key combinations wait until they are up.
TEST_F(UIActuatorTest, KeysWaitWhileTheUserHoldsModifierKeys)
{
    observe();
    input.held = HeldModifiers::Held;
    auto typing = actuator.run(QStringLiteral("type_text"),
                               {{QStringLiteral("text"), "ok"}, {QStringLiteral("submit"), true}});
    // Five looks show that the action keeps asking rather than looking once and going on; by then
    // no key may have been sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.heldLooks >= 5; }, 20000));
    EXPECT_TRUE(input.events.isEmpty());
    // Letting go is enough to resume: the text goes out whole, followed by its Return.
    input.held = HeldModifiers::None;
    EXPECT_TRUE(QCoro::waitFor(std::move(typing)).ok);
    EXPECT_EQ(input.events, (QStringList{QStringLiteral("type ok"), QStringLiteral("keys 65293")}));

    input.events.clear();
    input.held = HeldModifiers::Held;
    // The counter is not reset between the two halves, so the second waits for five looks beyond
    // this value.
    const int looks = input.heldLooks;
    auto pressing = actuator.run(QStringLiteral("press_keys"), {{QStringLiteral("keys"), "ctrl+s"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.heldLooks >= looks + 5; }, 20000));
    EXPECT_TRUE(input.events.isEmpty());
    // A desktop that cannot tell whether keys are held must not block the action for ever, so
    // Unknown releases the wait just as None does.
    input.held = HeldModifiers::Unknown;
    EXPECT_TRUE(QCoro::waitFor(std::move(pressing)).ok);
    EXPECT_EQ(input.events, QStringList{QStringLiteral("keys 65507+115")});
}

// press_keys: its argument cases, the parsing of combinations (the last key token wins, a string
// is one combination) and the detail naming a combination as it came.
TEST_F(UIActuatorTest, PressKeysPressesCombinationsInOrderAndAnswersItsCases)
{
    observe();
    struct Case
    {
        const char* name;
        QJsonValue keys;
        QString error;
        QString detail;
        QStringList events;
    };
    // An event lists the modifiers and then the key. "cmd" and "ctrl" give the same code, 65507,
    // so "cmd+c" on the Mac pattern works as Ctrl+C here. "x+k" sends only k and "k+x" only x.
    // Separate presses need an array: "cmd+c cmd+v" in one string presses v alone.
    const QList<Case> cases = {
        {"no keys", QJsonValue(), QStringLiteral("BAD_ARGS"), {}, {}},
        {"a number", 5, QStringLiteral("BAD_ARGS"), {}, {}},
        {"an empty array", QJsonArray{}, QStringLiteral("BAD_ARGS"), {}, {}},
        {"a non-string in the array", QJsonArray{"a", 1}, QStringLiteral("BAD_ARGS"), {}, {}},
        {"one string is one combination", "cmd+c cmd+v", {}, {}, {QStringLiteral("keys 65507+118")}},
        {"letter case does not matter", "CMD+Shift+K", {}, {}, {QStringLiteral("keys 65507+65505+107")}},
        {"the last key wins",
         QJsonArray{"x+k", "k+x"},
         {},
         {},
         {QStringLiteral("keys 107"), QStringLiteral("keys 120")}},
        {"fn adds nothing", "fn+f5", {}, {}, {QStringLiteral("keys 65474")}},
        {"named keys",
         QJsonArray{"enter", "del", "\\", "`", "pagedown"},
         {},
         {},
         {QStringLiteral("keys 65293"), QStringLiteral("keys 65535"), QStringLiteral("keys 92"),
          QStringLiteral("keys 96"), QStringLiteral("keys 65366")}},
        {"the second of three does not parse",
         QJsonArray{"a", "Cmd+", "b"},
         QStringLiteral("BAD_ARGS"),
         QStringLiteral("не знаю клавишу «Cmd+»"),
         {QStringLiteral("keys 97")}},
        {"modifiers only",
         "shift+ctrl",
         QStringLiteral("BAD_ARGS"),
         QStringLiteral("не знаю клавишу «shift+ctrl»"),
         {}},
        {"an empty combination", "", QStringLiteral("BAD_ARGS"), QStringLiteral("не знаю клавишу «»"), {}},
        {"a key outside the table",
         "ctrl+banana",
         QStringLiteral("BAD_ARGS"),
         QStringLiteral("не знаю клавишу «ctrl+banana»"),
         {}},
        {"the plus key has no name",
         "ctrl++",
         QStringLiteral("BAD_ARGS"),
         QStringLiteral("не знаю клавишу «ctrl++»"),
         {}},
        {"f13 has no name", "f13", QStringLiteral("BAD_ARGS"), QStringLiteral("не знаю клавишу «f13»"), {}},
    };
    for (const Case& c : cases) {
        // Failing rows may have sent keys before the error, so the list must start empty for each
        // row.
        input.events.clear();
        QJsonObject params;
        if (!c.keys.isUndefined()) {
            params.insert(QStringLiteral("keys"), c.keys);
        }
        const UIActionResult pressed = act(QStringLiteral("press_keys"), params);
        EXPECT_EQ(pressed.ok, c.error.isEmpty()) << c.name;
        EXPECT_EQ(pressed.error, c.error) << c.name;
        EXPECT_EQ(pressed.detail, c.detail) << c.name;
        // The answer carries nothing but its error and detail; data stays an empty object even
        // when keys were pressed before a failure.
        EXPECT_EQ(pressed.data, QJsonObject()) << c.name;
        EXPECT_EQ(input.events, c.events) << c.name;
    }
}

// Keys, fallback clicks and a drag's moves go to the window that held the keyboard when the action began:
// another window of the same application (a second document window) taking the keyboard stops them there, as
// another application's would, and the answer says how far the action got. Where the desktop names none of
// the application's windows as the one with the keyboard, nothing is sent at all.
TEST_F(UIActuatorTest, AnotherWindowOfTheSameApplicationStopsKeysAndClicks)
{
    observe();
    // Shares the process id of window 7, which makes it a second document of the observed
    // application.
    input.desktopWindows.append(
        {8, kAppPid, QStringLiteral("Second draft — editor"), QStringLiteral("Editor"), false});
    // A QString of its own, so that the rows can append how far the action got.
    const QString notFront = kNotFrontDetail;
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    const struct
    {
        const char* name;
        QString action;
        QJsonObject params;
        // The second window takes the keyboard after this event (at the element's answer when
        // "answer"); with none, no window has the keyboard from the start.
        QString switchAfter;
        // The progress is part of the detail. Three times sixteen letters are three chunks, and
        // with the switch after the first the answer says 16 typed; "ab" typed in full still fails
        // because its Return was not pressed.
        QString detail;
        QStringList events;
    } cases[] = {
        {"type_text",
         "type_text",
         {{"text", sixteen.repeated(3)}, {"submit", true}},
         "type " + sixteen,
         notFront + QStringLiteral(" (набрано 16 симв.)"),
         {"type " + sixteen}},
        {"type_text: its Return",
         "type_text",
         {{"text", "ab"}, {"submit", true}},
         "type ab",
         notFront + QStringLiteral(" (набрано 2 симв., Enter не нажат)"),
         {"type ab"}},
        {"press_keys",
         "press_keys",
         {{"keys", QJsonArray{"a", "return"}}},
         "keys 97",
         notFront + QStringLiteral(" (нажато 1 из 2)"),
         {"keys 97"}},
        {"focus: its fallback click", "focus", {{"el", numberOf(field)}}, "answer", {}, {}},
        // The pointer stops where the other window took the keyboard and lets go of the button.
        {"drag: its moves",
         "drag",
         {{"from", QJsonObject{{"x", 10}, {"y", 10}}}, {"to", QJsonObject{{"x", 210}, {"y", 10}}}},
         "move 20,10",
         notFront,
         {"move 10,10", "down 1", "move 20,10", "up 1"}},
        {"type_text: no window has the keyboard", "type_text", {{"text", "ab"}}, {}, notFront, {}},
        {"click: no window has the keyboard", "click", {{"x", 1}, {"y", 1}}, {}, notFront, {}},
    };
    // The drag from 10,10 to 210,10 has steps of 10, so the switch after "move 20,10" comes at the
    // first step. What follows is only the release, at that place and not at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input.events.clear();
        // 0 stands for no window having the keyboard, 7 for the observed window as the normal
        // start.
        input.activeWindowId = c.switchAfter.isEmpty() ? 0 : 7;
        // A field that does not answer sends "focus" on to its fallback click, which is the part
        // under test in that row; elsewhere the field answers.
        accessibility.tree().node(field).answers = c.switchAfter != QLatin1String("answer");
        const auto switchWindows = [&] { input.activeWindowId = 8; };
        // Compares the whole event text, so the switch happens right after one given event. With
        // an empty switchAfter nothing matches and the window stays at 0.
        input.then = [&](const QString& event) {
            if (event == c.switchAfter) {
                switchWindows();
            }
        };
        // This row has no desktop event to react to, so the switch hangs on the tree being
        // reached.
        if (c.switchAfter == QLatin1String("answer")) {
            accessibility.tree().onReach = switchWindows;
        }
        const UIActionResult result = act(c.action, c.params);
        // Both hooks hold references to this row's locals, so they must be gone before the loop
        // body ends.
        input.then = nullptr;
        accessibility.tree().onReach = nullptr;
        EXPECT_EQ(result.error, QStringLiteral("NOT_FRONT"));
        EXPECT_EQ(result.detail, c.detail);
        EXPECT_EQ(input.events, c.events);
    }
    // The last rows already leave it true; stated here so that the field answers whatever row
    // comes last.
    accessibility.tree().node(field).answers = true;
}

// Keys reach the observed application only: with another window in front and the window manager
// refusing to switch, nothing is typed, pressed or focused.
TEST_F(UIActuatorTest, KeysAndTheFocusNeedTheObservedApplicationInFront)
{
    // Observes inside the initialiser, because the number can only be asked for once the
    // observation exists, and entry can then be const.
    const int entry = [&] {
        observe();
        return numberOf(field);
    }();
    input.active = 77;
    // With this off, the attempt to bring window 7 forward fails and process 77 keeps the
    // keyboard.
    input.activationWorks = false;
    accessibility.tree().clearDone();
    // "focus" gives NOT_FRONT without a detail, while the two key actions explain themselves.
    const struct
    {
        const char* name;
        QJsonObject params;
        QString detail;
    } cases[] = {
        {"type_text",
         {{QStringLiteral("text"), "rm -rf ~"}, {QStringLiteral("submit"), true}},
         kNotFrontDetail},
        {"press_keys", {{QStringLiteral("keys"), "return"}}, kNotFrontDetail},
        {"focus", {{QStringLiteral("el"), entry}}, {}},
    };
    for (const auto& c : cases) {
        input.events.clear();
        // The row's name is also the action that is run, so renaming a row changes what it tests.
        const UIActionResult refused = act(QString::fromLatin1(c.name), c.params);
        EXPECT_EQ(refused.error, QStringLiteral("NOT_FRONT")) << c.name;
        EXPECT_EQ(refused.detail, c.detail) << c.name;
        // One request to come forward and nothing more: no text, no Return, no key and no click.
        EXPECT_EQ(input.events, QStringList{QStringLiteral("activate 7")}) << c.name;
    }
    // The tree may have recorded something else, so an empty record is not required; its last
    // entry just must not be a focus. The empty case is tested first because constLast() needs an
    // entry.
    EXPECT_TRUE(accessibility.tree().done().isEmpty() ||
                accessibility.tree().done().constLast().kind != QStringLiteral("focus"));
}

} // namespace

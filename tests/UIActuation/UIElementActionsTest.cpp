/*
 * Checks the actions aimed at numbered elements of the last observation: pressing, opening menus,
 * focusing, writing and reading. Tests observe first, since numbers exist only from then on, and
 * then compare three things: the answer, what the faked accessibility tree recorded, and the
 * events that reached the faked desktop. The tree's record tells an element's own action from a
 * fallback click, which shows up only as desktop events. Later tests change the timing, with an
 * observation still running or a stop arriving in the middle of an action, by starting tasks
 * without waiting for them or by hooks on the fakes.
 */
#include "UIActuatorFixture.h"

#include "Core/Base/PauseFor.h"
#include "Services/UIActuation/UIActionParams.h"
#include "Services/UIActuation/UITreeReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

using namespace UIActuatorSuite;

// Covers the three ways a press can succeed: by the element's action, by selecting a row, or by a
// click at the centre, which the detail then mentions. show_menu has no such click to fall back
// on, so on a plain button it fails with no events.
TEST_F(UIActuatorTest, ElementActionsAnswerTheirCases)
{
    // A check box with no extents at all has no centre to click, so its press has no way left and
    // must fail.
    Node frameless = node(QStringLiteral("check box"), QStringLiteral("Без рамки"), QRect());
    frameless.extents.reset();
    const AccessibleRef noFrame = accessibility.tree().add(window, frameless);
    // Has to follow the add above, otherwise the new node would have no number in the registry.
    observe();
    // Finds the check box by its label among the elements of the last observation. If the label is
    // missing it yields an empty reference instead of stopping the test.
    const AccessibleRef checkBox = [&] {
        for (auto it = actuator.registry().last()->elements.cbegin();
             it != actuator.registry().last()->elements.cend(); ++it) {
            if (accessibility.tree().node(it->element).name == QStringLiteral("Запомнить")) {
                return it->element;
            }
        }
        return AccessibleRef{};
    }();
    const auto el = [&](const AccessibleRef& element) {
        return QJsonObject{{QStringLiteral("el"), numberOf(element)}};
    };
    // Takes the object by value, so calls can be nested to add several keys without changing the
    // object passed in.
    const auto with = [](QJsonObject params, const QString& key, const QJsonValue& value) {
        params.insert(key, value);
        return params;
    };
    const QString rowWord = QStringLiteral("AXRow");
    // "done" is the kind of the last entry in the tree's record and is compared only when it is
    // given; "events" is compared in each row, so an empty list means the desktop must see
    // nothing.
    const struct
    {
        const char* name;
        QString action;
        QJsonObject params;
        QString error;
        QString detail;
        QString done;
        QStringList events;
    } cases[] = {
        {"press: no element", "press", {{QStringLiteral("el"), 999}}, "NO_ELEMENT", kNoElementDetail, {}, {}},
        {"press: through the element's action", "press", el(button), {}, "AXButton", "action:click", {}},
        {"press: a row that only selects",
         "press",
         el(row),
         {},
         rowWord + QStringLiteral(" — выбрана"),
         "select:0",
         {}},
        {"press: a click at the centre",
         "press",
         el(checkBox),
         {},
         "AXCheckBox — кликом (AX -25206)",
         {},
         {"move 60,140", "down 1", "up 1"}},
        {"press: no frame to click", "press", el(noFrame), "FAILED", "AX -25206", {}, {}},
        {"show_menu: no menu, no click", "show_menu", el(button), "FAILED", "AX -25206", {}, {}},
        {"show_menu: no element", "show_menu", {}, "NO_ELEMENT", kNoElementDetail, {}, {}},
        {"set_value: no element", "set_value", {{QStringLiteral("text"), "x"}}, "NO_ELEMENT", {}, {}, {}},
        {"set_value: text before value",
         "set_value",
         with(with(el(field), QStringLiteral("text"), "Мария"), QStringLiteral("value"), "Пётр"),
         {},
         {},
         "text",
         {}},
        {"set_value: a read-only element",
         "set_value",
         with(el(button), QStringLiteral("text"), "x"),
         "FAILED",
         "AX -25200 — попробуй focus + type_text",
         {},
         {}},
        {"read_text: no element",
         "read_text",
         {{QStringLiteral("el"), QJsonValue()}},
         "NO_ELEMENT",
         {},
         {},
         {}},
    };
    for (const auto& c : cases) {
        input.events.clear();
        // The record is read from its end below, so an entry of an earlier row would pass for this
        // row's.
        accessibility.tree().clearDone();
        const UIActionResult result = act(c.action, c.params);
        EXPECT_EQ(result.ok, c.error.isEmpty()) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.detail, c.detail) << c.name;
        // Only a successful read_text may carry data; the other actions, and failures of any kind,
        // must leave it empty.
        EXPECT_EQ(result.ok ? result.data.isEmpty() || c.action == QLatin1String("read_text")
                            : result.data.isEmpty(),
                  true)
            << c.name;
        if (!c.done.isEmpty()) {
            ASSERT_FALSE(accessibility.tree().done().isEmpty()) << c.name;
            EXPECT_EQ(accessibility.tree().done().constLast().kind, c.done) << c.name;
        }
        EXPECT_EQ(input.events, c.events) << c.name;
    }
    // Confirms the "text before value" row in the field itself: "Мария" from "text" was written,
    // not "Пётр" from "value".
    EXPECT_EQ(accessibility.tree().node(field).text, QStringLiteral("Мария"));
    // Only "value", and not a string: the empty text is written.
    EXPECT_TRUE(act(QStringLiteral("set_value"), with(el(field), QStringLiteral("value"), 5)).ok);
    EXPECT_EQ(accessibility.tree().node(field).text, QString());

    // Changed directly in the tree after the observation, and still expected in the reads below,
    // so read_text must fetch the current text and not one kept from observing.
    accessibility.tree().node(field).text = QStringLiteral("Мария Петровна");
    // "length" counts the whole text even when "text" is cut. "Мария Петровна" has 5 + 1 + 8 = 14
    // characters, and a max_chars of "3", accepted as a string, returns "Мар" with 14. The list
    // joins "Первый" and "1 КБ" by a line break: 6 + 1 + 4 = 11.
    const struct
    {
        const char* name;
        QJsonObject params;
        QString text;
        int length;
    } reads[] = {
        {"cut to max_chars, length of the whole", with(el(field), QStringLiteral("max_chars"), "3"), "Мар",
         14},
        {"no max_chars", el(field), "Мария Петровна", 14},
        {"a negative max_chars", with(el(field), QStringLiteral("max_chars"), -2), "", 14},
        {"a password never", el(password), "••••", 4},
        {"the texts beneath, one a line", el(list), "Первый\n1 КБ", 11},
    };
    for (const auto& r : reads) {
        const UIActionResult read = act(QStringLiteral("read_text"), r.params);
        EXPECT_TRUE(read.ok) << r.name;
        EXPECT_TRUE(read.detail.isEmpty()) << r.name;
        EXPECT_EQ(read.data.value(QLatin1String("text")).toString(), r.text) << r.name;
        EXPECT_EQ(read.data.value(QLatin1String("length")).toInt(), r.length) << r.name;
    }
    // A value of white space only is no text of its own: what lies beneath is read instead; a
    // value is read without the white space around it.
    accessibility.tree().add(
        field, node(QStringLiteral("label"), QStringLiteral("Подсказка"), QRect(10, 100, 50, 25)));
    for (const auto& [own, text] : {std::pair{QStringLiteral(" \n\t "), QStringLiteral("Подсказка")},
                                    std::pair{QStringLiteral("  Мария \n"), QStringLiteral("Мария")}}) {
        // Set without a new observation; the label added under the field is also unknown to the
        // last one, and yet it is read.
        accessibility.tree().node(field).text = own;
        const UIActionResult read = act(QStringLiteral("read_text"), el(field));
        EXPECT_EQ(read.data.value(QLatin1String("text")).toString(), text) << own.toStdString();
    }
    // The click fallback needs the application in front.
    input.active = 77;
    // Process 77 is in front and will not give way. The check box can only be clicked, so the
    // press asks once for window 7 and then gives up without moving the pointer.
    input.activationWorks = false;
    input.events.clear();
    const UIActionResult refused = act(QStringLiteral("press"), el(checkBox));
    EXPECT_EQ(refused.error, QStringLiteral("NOT_FRONT"));
    EXPECT_EQ(refused.detail, kNotFrontDetail);
    EXPECT_EQ(input.events, QStringList{QStringLiteral("activate 7")});
}

// A number counts only together with the observation it came from. Each refused case ends in
// NO_ELEMENT, and the closing press shows the accepted form.
TEST_F(UIActuatorTest, StaleOrUnknownElementNumbersAreRefused)
{
    const UIObservation first = observe();
    struct Case
    {
        const char* what;
        QJsonObject params;
    };
    // The second row holds a valid-looking "element", but a null "el" is still present and takes
    // precedence. In the third, number 1 may well exist, but the observation named beside it is
    // not the current one.
    const Case cases[] = {
        {"unknown number", {{QStringLiteral("el"), 999}}},
        {"null el does not fall back to element",
         {{QStringLiteral("el"), QJsonValue()}, {QStringLiteral("element"), 1}}},
        {"number of an older observation",
         {{QStringLiteral("el"), 1}, {QStringLiteral("observation"), "OLD"}}},
    };
    for (const Case& c : cases) {
        const UIActionResult result = act(QStringLiteral("press"), c.params);
        EXPECT_EQ(result.error, QStringLiteral("NO_ELEMENT")) << c.what;
    }
    // With no "el" at all, "element" is read in its place, and naming the current observation is
    // allowed.
    const UIActionResult current =
        act(QStringLiteral("press"),
            {{QStringLiteral("element"), numberOf(button)}, {QStringLiteral("observation"), first.id}});
    EXPECT_TRUE(current.ok);
}

TEST_F(UIActuatorTest, AnActionAskedDuringAnObservationWaitsForItsNumbers)
{
    observe();
    // Taken from the first observation, before the tree changes; the press below sends this old
    // number on purpose of comparing it with the new registry.
    const int okNumber = numberOf(button);
    // The next observation puts another button before OK: the same number now means "Отмена".
    FakeAccessibleTree& tree = accessibility.tree();
    Node cancelNode = node(QStringLiteral("push button"), QStringLiteral("Отмена"), QRect(100, 30, 80, 30));
    cancelNode.actions = {QStringLiteral("click")};
    const AccessibleRef cancel = tree.add(menuBar, cancelNode);
    Q_UNUSED(cancel);

    // Both tasks are started before either is waited for, and the order matters: the press must
    // find an observation already under way. Waiting for the first before starting the second
    // would leave nothing to overlap.
    auto observing = actuator.observe();
    auto pressing = actuator.run(QStringLiteral("press"), {{QStringLiteral("el"), okNumber}});
    QCoro::waitFor(observing);
    const UIActionResult pressed = QCoro::waitFor(pressing);

    // The next check reads the last recorded action, which a failed press might not have left.
    ASSERT_TRUE(pressed.ok);
    // The press used the observation that was asked for before it, never a half-stored one.
    EXPECT_EQ(accessibility.tree().done().constLast().object, actuator.registry().element(okNumber)->element);
}

// An outside tool that is asked first, lets `meanwhile` act while it answers, and answers nothing.
class PassingTool : public UIOutsideTool
{
public:
    bool isEnabled() const override { return true; }
    // Giving no observation leaves the work to the actuator itself.
    QCoro::Task<std::optional<UIObservation>> observe(qint64, QString, UINativeActions&) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<UIActionResult>> run(QString, QJsonObject, UINativeActions&) override
    {
        // Suspends the task, so the actuator is really waiting for an answer when the callback
        // runs.
        co_await pauseFor(1ms);
        // Calling an empty std::function throws, so a tool without a callback just passes the
        // action on.
        if (meanwhile) {
            meanwhile();
        }
        co_return std::nullopt;
    }
    void forgetElements() override {}

    // Runs once in each run() call, after the pause and before the answer. It captures by
    // reference in the test below, so it must not be called after the captured objects are gone.
    std::function<void()> meanwhile;
};

// A stop (the voice layer switching off) that comes while an action waits, for the outside tool's
// answer, the element's or the application's window to come to the front, ends the action there: no
// focus moves, no fallback click follows, and activate_app and focus_window bring no window forward
// after it.
TEST_F(UIActuatorTest, AStopWhileAnActionWaitsEndsItsPendingClicksAndWindowMoves)
{
    observe();
    // The check box has no action of its own: its press falls back to a click at its centre.
    const AccessibleRef checkBox = accessibility.tree().childAt(window, 4).value();
    // The check box is picked by its position under the window, so a change in the fixture's tree
    // would silently select another element; the name check catches that.
    ASSERT_EQ(accessibility.tree().node(checkBox).name, QStringLiteral("Запомнить"));
    const QJsonObject checkBoxElement{{QStringLiteral("el"), numberOf(checkBox)}};
    const QJsonObject fieldElement{{QStringLiteral("el"), numberOf(field)}};
    const QJsonObject editor{{QStringLiteral("app"), "editor"}};
    const QJsonObject draft{{QStringLiteral("title"), "draft"}};
    // The moment at which the stop arrives. It decides both the starting desktop and which hook
    // fires the stop.
    enum Wait
    {
        ToolAnswers,
        ElementAnswers,
        FrontComes
    };
    // The events show how far an action got. In the FrontComes rows the request for window 7 has
    // already gone out when the stop comes, so it is the one event allowed; in the other rows
    // nothing may reach the desktop.
    const struct
    {
        const char* name;
        QString action;
        QJsonObject params;
        Wait wait;
        // What the desktop saw.
        QStringList events;
    } cases[] = {
        {"press, while the element answers", "press", checkBoxElement, ElementAnswers, {}},
        {"press, while its application comes to the front",
         "press",
         checkBoxElement,
         FrontComes,
         {QStringLiteral("activate 7")}},
        {"focus, while its application comes to the front",
         "focus",
         fieldElement,
         FrontComes,
         {QStringLiteral("activate 7")}},
        // The field does not answer: its focus falls back to a click.
        {"focus, while the element answers", "focus", fieldElement, ElementAnswers, {}},
        {"activate_app, while the outside tool answers", "activate_app", editor, ToolAnswers, {}},
        {"focus_window, while the outside tool answers", "focus_window", draft, ToolAnswers, {}},
        {"activate_app, while its window comes to the front",
         "activate_app",
         editor,
         FrontComes,
         {QStringLiteral("activate 7")}},
        {"focus_window, while its window comes to the front",
         "focus_window",
         draft,
         FrontComes,
         {QStringLiteral("activate 7")}},
    };
    // Declared outside the loop because the actuator is handed a plain pointer to it.
    PassingTool tool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input.events.clear();
        accessibility.tree().clearDone();
        // False only in the row where "focus" waits for its element; there the field's silence
        // would lead on to a click, which the stop has to prevent. The other rows get an answering
        // field.
        accessibility.tree().node(field).answers =
            c.action != QLatin1String("focus") || c.wait != ElementAnswers;
        // Another application is in front unless the element is asked first.
        input.active = c.wait == ElementAnswers ? kAppPid : 77;
        input.activeWindowId = c.wait == ElementAnswers ? 7 : 70;
        // Chooses where the stop comes from: the outside tool's answer, the activation event on
        // the desktop, or the moment the tree is reached.
        if (c.wait == ToolAnswers) {
            actuator.setOutsideTool(&tool);
            tool.meanwhile = [&] { actuator.stopInput(); };
        } else if (c.wait == FrontComes) {
            // The hook sees each desktop event and reacts to the activation alone, so the stop
            // falls between asking for the window and going on.
            input.then = [&](const QString& event) {
                if (event.startsWith(QLatin1String("activate"))) {
                    actuator.stopInput();
                }
            };
        } else {
            accessibility.tree().onReach = [&] { actuator.stopInput(); };
        }
        const UIActionResult result = act(c.action, c.params);
        // The tool and both hooks are removed before the checks, otherwise this row's stop would
        // also strike in the next row, which waits elsewhere.
        actuator.setOutsideTool(nullptr);
        input.then = nullptr;
        accessibility.tree().onReach = nullptr;
        EXPECT_EQ(result.error, QStringLiteral("FAILED"));
        EXPECT_EQ(result.detail, QStringLiteral("ввод остановлен"));
        EXPECT_EQ(input.events, c.events);
        // The whole record is searched, not just its end, since a focus followed by some other
        // entry would break the rule too.
        const QList<FakeAccessibleTree::Done> done = accessibility.tree().done();
        EXPECT_TRUE(std::none_of(done.cbegin(), done.cend(), [](const FakeAccessibleTree::Done& each) {
            return each.kind == QLatin1String("focus");
        }));
    }
}

// click, drag, scroll and hover: the point from "el", else "at", else "x" and "y"; each action's
// argument cases, answers and the events posted.

} // namespace

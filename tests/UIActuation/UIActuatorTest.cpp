#include "Services/UIActuation/UIActuator.h"

#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Services/UIActuation/UIActionParams.h"
#include "Services/UIActuation/UITreeReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using Node = FakeAccessibleTree::Node;

constexpr qint64 kAppPid = 4242;
constexpr qint64 kOwnPid = 1;
const QString kPassword = QStringLiteral("hunter2-do-not-leak");
const QString kNotFrontDetail = QStringLiteral("не удалось вывести приложение вперёд");
const QString kNoElementDetail = QStringLiteral("нет элемента с таким номером — нужно новое наблюдение");

quint64 visible()
{
    return FakeAccessibleTree::bit(AccessibleState::Showing) |
           FakeAccessibleTree::bit(AccessibleState::Enabled) |
           FakeAccessibleTree::bit(AccessibleState::Sensitive);
}

Node node(const QString& role, const QString& name, QRect frame, quint64 extra = 0)
{
    Node made;
    made.role = role;
    made.name = name;
    made.extents = frame;
    made.states = visible() | extra;
    return made;
}

// Hides "tok_" words, as the secret masker would.
QString maskTokens(const QString& text)
{
    QString masked = text;
    masked.replace(QRegularExpression(QStringLiteral("tok_\\w+")), QStringLiteral("••••"));
    return masked;
}

// One application with a window: a button, a password field, a text field, a check box, a list of
// rows without labels, something off screen, something hidden and a menu bar with a submenu.
class UIActuatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeAccessibleTree& tree = accessibility.tree();
        app = tree.addApplication(QStringLiteral("editor"), kAppPid);
        window = tree.add(app, node(QStringLiteral("frame"), QStringLiteral("Draft tok_abc123 — editor"),
                                    QRect(0, 0, 800, 600), FakeAccessibleTree::bit(AccessibleState::Active)));
        menuBar = tree.add(window, node(QStringLiteral("menu bar"), {}, QRect(0, 0, 800, 20)));
        fileMenu =
            tree.add(menuBar, node(QStringLiteral("menu"), QStringLiteral("Файл"), QRect(0, 0, 40, 20)));
        Node save =
            node(QStringLiteral("menu item"), QStringLiteral("Сохранить как…"), QRect(0, 20, 100, 20));
        save.actions = {QStringLiteral("click")};
        saveAs = tree.add(fileMenu, save);
        tree.add(fileMenu,
                 node(QStringLiteral("menu item"), QStringLiteral("Открыть"), QRect(0, 40, 100, 20)));
        Node ok = node(QStringLiteral("push button"), QStringLiteral("OK"), QRect(10, 30, 80, 30));
        ok.actions = {QStringLiteral("SetFocus"), QStringLiteral("click")};
        button = tree.add(window, ok);
        Node secret = node(QStringLiteral("password text"), QStringLiteral("Пароль"), QRect(10, 70, 200, 25));
        secret.text = kPassword;
        secret.editable = true;
        password = tree.add(window, secret);
        Node entry = node(QStringLiteral("entry"), QStringLiteral("Имя"), QRect(10, 100, 200, 25),
                          FakeAccessibleTree::bit(AccessibleState::Focused));
        entry.text = QStringLiteral("Анна");
        entry.editable = true;
        field = tree.add(window, entry);
        tree.add(window, node(QStringLiteral("check box"), QStringLiteral("Запомнить"),
                              QRect(10, 130, 100, 20), FakeAccessibleTree::bit(AccessibleState::Checked)));
        Node listNode = node(QStringLiteral("list"), {}, QRect(10, 160, 300, 60));
        listNode.selects = true;
        list = tree.add(window, listNode);
        Node rowNode = node(QStringLiteral("list item"), {}, QRect(10, 160, 300, 20));
        row = tree.add(list, rowNode);
        tree.add(row, node(QStringLiteral("label"), QStringLiteral("Первый"), QRect(10, 160, 100, 20)));
        tree.add(row, node(QStringLiteral("label"), QStringLiteral("1 КБ"), QRect(110, 160, 100, 20)));
        // Scrolled out of the list's frame, and not shown at all.
        tree.add(list, node(QStringLiteral("list item"), QStringLiteral("Далеко"), QRect(10, 900, 300, 20)));
        Node hidden = node(QStringLiteral("push button"), QStringLiteral("Скрытая"), QRect(10, 250, 80, 30));
        hidden.states = 0;
        tree.add(window, hidden);

        input.desktopWindows = {
            {7, kAppPid, QStringLiteral("Draft tok_abc123 — editor"), QStringLiteral("Editor"), false},
            {9, kOwnPid, QStringLiteral("Kestro"), QStringLiteral("kestro"), false}};
        input.active = kAppPid;
    }

    UIActuator::Timing fast() const
    {
        UIActuator::Timing timing;
        timing.afterAction = 1ms;
        timing.reread = 1ms;
        timing.frontPoll = 1ms;
        timing.frontSettle = 1ms;
        timing.dragHold = 1ms;
        timing.dragStep = 1ms;
        timing.scrollSettle = 1ms;
        timing.betweenKeys = 1ms;
        timing.fullTreeSettle = 1ms;
        return timing;
    }

    UIObservation observe() { return QCoro::waitFor(actuator.observe()); }
    UIActionResult act(const QString& name, const QJsonObject& params)
    {
        return QCoro::waitFor(actuator.run(name, params));
    }
    // The number the last observation gave the element.
    int numberOf(const AccessibleRef& element)
    {
        const std::optional<UIObservation> last = actuator.registry().last();
        for (auto it = last->elements.cbegin(); it != last->elements.cend(); ++it) {
            if (it->element == element) {
                return it.key();
            }
        }
        return -1;
    }

    FakeAccessibility accessibility;
    FakeDesktopInput input;
    UIActuator actuator{accessibility, input, maskTokens, kOwnPid, fast()};
    AccessibleRef app, window, menuBar, fileMenu, saveAs, button, password, field, list, row;
};

TEST_F(UIActuatorTest, ObservationNumbersTheWindowsElementsAndMasksTitles)
{
    const UIObservation observation = observe();

    EXPECT_TRUE(observation.axTrusted);
    EXPECT_EQ(observation.pid, kAppPid);
    EXPECT_EQ(observation.app, QStringLiteral("Editor"));
    EXPECT_EQ(observation.window, QStringLiteral("Draft •••• — editor"));
    EXPECT_FALSE(observation.tree.contains(QLatin1String("tok_abc123"))) << observation.tree.toStdString();
    const QStringList lines = observation.tree.split(u'\n');
    EXPECT_EQ(lines.value(0),
              QStringLiteral("app: Editor (editor)   window: \"Draft •••• — editor\"   focused: [%1]")
                  .arg(numberOf(field)));
    // One titled window: no windows line.
    EXPECT_EQ(lines.value(1), QStringLiteral("menu: Файл"));
    EXPECT_TRUE(lines.value(2).startsWith(QStringLiteral("[1] Window \"Draft •••• — editor\"")));
    EXPECT_TRUE(observation.tree.contains(QStringLiteral("] Button \"OK\"")));
    EXPECT_TRUE(observation.tree.contains(QStringLiteral("] TextField \"Имя\" value=\"Анна\" focused")));
    EXPECT_TRUE(observation.tree.contains(QStringLiteral("] CheckBox \"Запомнить\" value=\"on\"")));
    // A row without a label reads its cells.
    EXPECT_TRUE(observation.tree.contains(QStringLiteral("] Row \"Первый · 1 КБ\"")));
    // Off screen and hidden elements are not shown.
    EXPECT_FALSE(observation.tree.contains(QLatin1String("Далеко")));
    EXPECT_FALSE(observation.tree.contains(QLatin1String("Скрытая")));
    EXPECT_EQ(observation.focused, numberOf(field));
    EXPECT_EQ(observation.shown, observation.elements.size());
    EXPECT_EQ(observation.id, observation.id.toUpper());

    const QJsonObject payload = observation.payload(QStringLiteral("q1"));
    EXPECT_EQ(payload.value(QLatin1String("type")).toString(), QStringLiteral("observation"));
    EXPECT_EQ(payload.value(QLatin1String("reply_to")).toString(), QStringLiteral("q1"));
    EXPECT_EQ(payload.value(QLatin1String("elements")).toInt(), observation.shown);
    EXPECT_FALSE(payload.contains(QLatin1String("pid")));
    EXPECT_FALSE(payload.contains(QLatin1String("error")));
}

TEST_F(UIActuatorTest, PasswordFieldIsNeverReadNorSent)
{
    const UIObservation observation = observe();
    const int number = numberOf(password);
    ASSERT_GT(number, 0);
    EXPECT_TRUE(observation.tree.contains(QStringLiteral("] SecureTextField \"Пароль\" value=\"••••\"")));

    const UIActionResult read = act(QStringLiteral("read_text"), {{QStringLiteral("el"), number}});
    const UIActionResult readWindow = act(QStringLiteral("read_text"), {{QStringLiteral("el"), 1}});
    const QString raw = QCoro::waitFor(actuator.rawTree(kAppPid));

    const QString everything = observation.tree + QJsonDocument(read.toJson()).toJson() +
                               QJsonDocument(readWindow.toJson()).toJson() + raw;
    EXPECT_FALSE(everything.contains(kPassword));
    EXPECT_EQ(read.data.value(QLatin1String("text")).toString(), QStringLiteral("••••"));
    EXPECT_TRUE(raw.contains(QStringLiteral("AXTextField/AXSecureTextField \"Пароль\" v=\"••••\"")));
    // The field's text was never even asked for.
    EXPECT_FALSE(accessibility.tree().textReads().contains(password));
}

// press, show_menu, set_value and read_text: each action's argument cases and answers, with
// what reached the element (its accessible action, selection, text) or the pointer.
TEST_F(UIActuatorTest, ElementActionsAnswerTheirCases)
{
    Node frameless = node(QStringLiteral("check box"), QStringLiteral("Без рамки"), QRect());
    frameless.extents.reset();
    const AccessibleRef noFrame = accessibility.tree().add(window, frameless);
    observe();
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
    const auto with = [](QJsonObject params, const QString& key, const QJsonValue& value) {
        params.insert(key, value);
        return params;
    };
    const QString rowWord = QStringLiteral("AXRow");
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
        accessibility.tree().clearDone();
        const UIActionResult result = act(c.action, c.params);
        EXPECT_EQ(result.ok, c.error.isEmpty()) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.detail, c.detail) << c.name;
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
    EXPECT_EQ(accessibility.tree().node(field).text, QStringLiteral("Мария"));
    // Only "value", and not a string: the empty text is written.
    EXPECT_TRUE(act(QStringLiteral("set_value"), with(el(field), QStringLiteral("value"), 5)).ok);
    EXPECT_EQ(accessibility.tree().node(field).text, QString());

    accessibility.tree().node(field).text = QStringLiteral("Мария Петровна");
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
    // The click fallback needs the application in front.
    input.active = 77;
    input.activationWorks = false;
    input.events.clear();
    const UIActionResult refused = act(QStringLiteral("press"), el(checkBox));
    EXPECT_EQ(refused.error, QStringLiteral("NOT_FRONT"));
    EXPECT_EQ(refused.detail, kNotFrontDetail);
    EXPECT_EQ(input.events, QStringList{QStringLiteral("activate 7")});
}

TEST_F(UIActuatorTest, StaleOrUnknownElementNumbersAreRefused)
{
    const UIObservation first = observe();
    struct Case
    {
        const char* what;
        QJsonObject params;
    };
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
    const UIActionResult current =
        act(QStringLiteral("press"),
            {{QStringLiteral("element"), numberOf(button)}, {QStringLiteral("observation"), first.id}});
    EXPECT_TRUE(current.ok);
}

TEST_F(UIActuatorTest, AnActionAskedDuringAnObservationWaitsForItsNumbers)
{
    observe();
    const int okNumber = numberOf(button);
    // The next observation puts another button before OK: the same number now means "Отмена".
    FakeAccessibleTree& tree = accessibility.tree();
    Node cancelNode = node(QStringLiteral("push button"), QStringLiteral("Отмена"), QRect(100, 30, 80, 30));
    cancelNode.actions = {QStringLiteral("click")};
    const AccessibleRef cancel = tree.add(menuBar, cancelNode);
    Q_UNUSED(cancel);

    auto observing = actuator.observe();
    auto pressing = actuator.run(QStringLiteral("press"), {{QStringLiteral("el"), okNumber}});
    QCoro::waitFor(observing);
    const UIActionResult pressed = QCoro::waitFor(pressing);

    ASSERT_TRUE(pressed.ok);
    // The press used the observation that was asked for before it, never a half-stored one.
    EXPECT_EQ(accessibility.tree().done().constLast().object, actuator.registry().element(okNumber)->element);
}

// click, drag, scroll and hover: the point from "el", else "at", else "x" and "y"; each action's
// argument cases, answers and the events posted.
TEST_F(UIActuatorTest, PointerActionsResolveTheirPointAndPostTheirEvents)
{
    observe();
    const int ok = numberOf(button); // its centre is 50,45
    const QJsonObject at{{QStringLiteral("x"), 7}, {QStringLiteral("y"), 8}};
    const QString needPoint = QStringLiteral("нужен el или x, y");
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
        input.events.clear();
        const UIActionResult result = act(c.action, c.params);
        EXPECT_EQ(result.ok, c.error.isEmpty()) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.detail, c.detail) << c.name;
        EXPECT_EQ(input.events, c.events) << c.name;
    }

    // A drag: down at the start, twenty steps to the end, up; with x, y alone it drags in place.
    input.events.clear();
    const UIActionResult dragged =
        act(QStringLiteral("drag"),
            {{QStringLiteral("from_el"), ok}, {QStringLiteral("to"), QJsonObject{{"x", 250}, {"y", 145}}}});
    EXPECT_TRUE(dragged.ok);
    EXPECT_TRUE(dragged.detail.isEmpty());
    ASSERT_EQ(input.events.size(), 1 + 1 + 20 + 1);
    EXPECT_EQ(input.events.mid(0, 3), (QStringList{"move 50,45", "down 1", "move 60,50"}));
    EXPECT_EQ(input.events.mid(21), (QStringList{"move 250,145", "up 1"}));
    input.events.clear();
    EXPECT_TRUE(act(QStringLiteral("drag"), {{QStringLiteral("x"), 5}, {QStringLiteral("y"), 6}}).ok);
    EXPECT_EQ(input.events.filter(QStringLiteral("move 5,6")).size(), 21);
}

TEST_F(UIActuatorTest, ClickNeedsTheApplicationInFront)
{
    observe();
    input.active = 0;
    input.activationWorks = false;
    const UIActionResult clicked =
        act(QStringLiteral("click"), {{QStringLiteral("x"), 1}, {QStringLiteral("y"), 1}});
    EXPECT_EQ(clicked.error, QStringLiteral("NOT_FRONT"));
    EXPECT_EQ(input.events, QStringList{QStringLiteral("activate 7")});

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
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    struct Case
    {
        const char* name;
        QJsonObject params;
        QString error;
        QString detail;
        QStringList events;
    };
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
        const UIActionResult typed = act(QStringLiteral("type_text"), c.params);
        EXPECT_EQ(typed.ok, c.error.isEmpty()) << c.name;
        EXPECT_EQ(typed.error, c.error) << c.name;
        EXPECT_EQ(typed.detail, c.detail) << c.name;
        EXPECT_EQ(input.events, c.events) << c.name;
    }
    // An element of the observation gets the focus before the keys.
    accessibility.tree().clearDone();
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
    auto typing = actuator.run(QStringLiteral("type_text"), {{QStringLiteral("text"), QString(160, u'a')},
                                                             {QStringLiteral("submit"), true}});
    int turns = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++turns; });
    other.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.events.size() >= 2; }, 20000));
    EXPECT_GT(turns, 0) << "the event loop turned while typing";
    actuator.stopInput();
    const UIActionResult stopped = QCoro::waitFor(std::move(typing));
    EXPECT_EQ(stopped.error, QStringLiteral("FAILED"));
    EXPECT_EQ(stopped.detail, QStringLiteral("ввод остановлен"));
    EXPECT_LT(input.events.size(), 10) << "160 characters are ten chunks: the stop came before the last";
    EXPECT_FALSE(input.events.contains(QStringLiteral("keys 65293")));
    // The next typing is not stopped by the earlier stop.
    input.events.clear();
    EXPECT_TRUE(act(QStringLiteral("type_text"), {{QStringLiteral("text"), "ok"}}).ok);
    EXPECT_EQ(input.events, QStringList{QStringLiteral("type ok")});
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
        input.events.clear();
        QJsonObject params;
        if (!c.keys.isUndefined()) {
            params.insert(QStringLiteral("keys"), c.keys);
        }
        const UIActionResult pressed = act(QStringLiteral("press_keys"), params);
        EXPECT_EQ(pressed.ok, c.error.isEmpty()) << c.name;
        EXPECT_EQ(pressed.error, c.error) << c.name;
        EXPECT_EQ(pressed.detail, c.detail) << c.name;
        EXPECT_EQ(pressed.data, QJsonObject()) << c.name;
        EXPECT_EQ(input.events, c.events) << c.name;
    }
}

// Keys reach the observed application only: with another window in front and the window manager
// refusing to switch, nothing is typed, pressed or focused.
TEST_F(UIActuatorTest, KeysAndTheFocusNeedTheObservedApplicationInFront)
{
    const int entry = [&] {
        observe();
        return numberOf(field);
    }();
    input.active = 77;
    input.activationWorks = false;
    accessibility.tree().clearDone();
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
        const UIActionResult refused = act(QString::fromLatin1(c.name), c.params);
        EXPECT_EQ(refused.error, QStringLiteral("NOT_FRONT")) << c.name;
        EXPECT_EQ(refused.detail, c.detail) << c.name;
        EXPECT_EQ(input.events, QStringList{QStringLiteral("activate 7")}) << c.name;
    }
    EXPECT_TRUE(accessibility.tree().done().isEmpty() ||
                accessibility.tree().done().constLast().kind != QStringLiteral("focus"));
}

TEST_F(UIActuatorTest, MenuSelectionMatchesLabelsAndListsWhatThereIs)
{
    observe();
    const UIActionResult selected =
        act(QStringLiteral("select_menu"), {{QStringLiteral("path"), "файл > сохранить как..."}});
    EXPECT_TRUE(selected.ok) << selected.detail.toStdString();
    ASSERT_FALSE(accessibility.tree().done().isEmpty());
    EXPECT_EQ(accessibility.tree().done().constLast().object, saveAs);

    const UIActionResult missing =
        act(QStringLiteral("select_menu"), {{QStringLiteral("path"), QJsonArray{"Файл", "tok_zzz"}}});
    EXPECT_EQ(missing.error, QStringLiteral("NOT_FOUND"));
    EXPECT_EQ(missing.detail, QStringLiteral("нет пункта «••••»; есть: Сохранить как… | Открыть"));
}

// The application and window actions: the name lookup (id, then name, then a piece of the name,
// never this application), their argument cases and answers.
class UIAppActionsTest : public UIActuatorTest
{
protected:
    void SetUp() override
    {
        UIActuatorTest::SetUp();
        // Frontmost first: an editorial tool whose name holds "edit", then the editor, a second
        // editor window (minimised, untitled) and a viewer with the id "edit".
        input.desktopWindows = {
            {3, 31, QStringLiteral("Column"), QStringLiteral("Editorial"), false},
            {7, kAppPid, QStringLiteral("Draft tok_abc123 — editor"), QStringLiteral("Editor"), false},
            {8, kAppPid, QString(), QStringLiteral("Editor"), true},
            {5, 51, QStringLiteral("Photo"), QStringLiteral("edit"), false},
            {9, kOwnPid, QStringLiteral("Kestro"), QStringLiteral("kestro"), false}};
        input.active = 31;
    }

    struct Case
    {
        const char* name;
        QJsonObject params;
        QString error;
        QString detail;
        qint64 frontAfter;
    };

    void check(const QString& action, const QList<Case>& cases)
    {
        for (const Case& c : cases) {
            input.active = 31;
            const UIActionResult result = act(action, c.params);
            EXPECT_EQ(result.ok, c.error.isEmpty()) << action.toStdString() << ": " << c.name;
            EXPECT_EQ(result.error, c.error) << action.toStdString() << ": " << c.name;
            EXPECT_EQ(result.detail, c.detail) << action.toStdString() << ": " << c.name;
            EXPECT_EQ(input.active, c.frontAfter) << action.toStdString() << ": " << c.name;
        }
    }
};

TEST_F(UIAppActionsTest, ActivateAppFindsTheApplicationByIdThenNameThenAPieceOfIt)
{
    const QString notRunning = QStringLiteral("не запущено — open_app");
    check(
        QStringLiteral("activate_app"),
        {
            {"no app", {}, QStringLiteral("NOT_FOUND"), notRunning, 31},
            {"not a string", {{QStringLiteral("app"), 5}}, QStringLiteral("NOT_FOUND"), notRunning, 31},
            {"an empty name", {{QStringLiteral("app"), ""}}, QStringLiteral("NOT_FOUND"), notRunning, 31},
            {"the id before an earlier name holding it",
             {{QStringLiteral("app"), "EDIT"}},
             {},
             QStringLiteral("edit"),
             51},
            {"the name in any case",
             {{QStringLiteral("app"), "eDiToR"}},
             {},
             QStringLiteral("Editor"),
             kAppPid},
            {"a piece of the name", {{QStringLiteral("app"), "ditori"}}, {}, QStringLiteral("Editorial"), 31},
            {"untrimmed", {{QStringLiteral("app"), " editor"}}, QStringLiteral("NOT_FOUND"), notRunning, 31},
            {"this application",
             {{QStringLiteral("app"), "kestro"}},
             QStringLiteral("NOT_FOUND"),
             notRunning,
             31},
        });
    input.events.clear();
    EXPECT_TRUE(act(QStringLiteral("activate_app"), {{QStringLiteral("app"), "Editorial"}}).ok);
    EXPECT_TRUE(input.events.isEmpty()) << "already in front: nothing is asked of the window manager";

    input.activationWorks = false;
    check(QStringLiteral("activate_app"),
          {{"refused", {{QStringLiteral("app"), "editor"}}, QStringLiteral("NOT_FRONT"), {}, 31}});
}

TEST_F(UIAppActionsTest, QuitAppAsksTheNamedApplicationsWindowsToClose)
{
    const struct
    {
        const char* name;
        QJsonObject params;
        QString error;
        QStringList events;
    } cases[] = {
        {"no app", {}, QStringLiteral("NOT_FOUND"), {}},
        {"an empty name", {{QStringLiteral("app"), ""}}, QStringLiteral("NOT_FOUND"), {}},
        {"not running", {{QStringLiteral("app"), "calculator"}}, QStringLiteral("NOT_FOUND"), {}},
        {"this application", {{QStringLiteral("app"), "Kestro"}}, QStringLiteral("NOT_FOUND"), {}},
        {"the editor",
         {{QStringLiteral("app"), "Editor"}},
         {},
         {QStringLiteral("close 7"), QStringLiteral("close 8")}},
    };
    for (const auto& c : cases) {
        input.events.clear();
        const UIActionResult result = act(QStringLiteral("quit_app"), c.params);
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_TRUE(result.detail.isEmpty()) << c.name;
        EXPECT_EQ(input.events, c.events) << c.name;
    }
}

TEST_F(UIAppActionsTest, ListWindowsListsTheNamedApplicationsWindowsElseEveryones)
{
    const auto titles = [&](const QJsonObject& params) {
        const UIActionResult result = act(QStringLiteral("list_windows"), params);
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.detail.isEmpty());
        QStringList seen;
        for (const QJsonValue& window : result.data.value(QLatin1String("windows")).toArray()) {
            const QJsonObject record = window.toObject();
            EXPECT_EQ(record.keys(), (QStringList{QStringLiteral("app"), QStringLiteral("minimized"),
                                                  QStringLiteral("title")}));
            seen.append(QStringLiteral("%1: %2%3")
                            .arg(record.value(QLatin1String("app")).toString(),
                                 record.value(QLatin1String("title")).toString(),
                                 record.value(QLatin1String("minimized")).toBool()
                                     ? QStringLiteral(" (minimized)")
                                     : QString()));
        }
        return seen;
    };
    const QStringList everyone = {QStringLiteral("Editorial: Column"),
                                  QStringLiteral("Editor: Draft •••• — editor"),
                                  QStringLiteral("Editor:  (minimized)"), QStringLiteral("edit: Photo")};
    EXPECT_EQ(titles({}), everyone);
    EXPECT_EQ(titles({{QStringLiteral("app"), "nothing"}}), everyone);
    EXPECT_EQ(titles({{QStringLiteral("app"), 7}}), everyone);
    EXPECT_EQ(
        titles({{QStringLiteral("app"), "editor"}}),
        (QStringList{QStringLiteral("Editor: Draft •••• — editor"), QStringLiteral("Editor:  (minimized)")}));
}

TEST_F(UIAppActionsTest, FocusWindowBringsTheFirstWindowWhoseTitleHoldsThePiece)
{
    check(QStringLiteral("focus_window"),
          {
              {"a piece in any case",
               {{QStringLiteral("title"), "DRAFT"}},
               {},
               QStringLiteral("Editor — draft •••• — editor"),
               kAppPid},
              {"no title, no app: the first window", {}, {}, QStringLiteral("Editorial — column"), 31},
              {"only the named application's",
               {{QStringLiteral("app"), "edit"}, {QStringLiteral("title"), "o"}},
               {},
               QStringLiteral("edit — photo"),
               51},
              {"no such window", {{QStringLiteral("title"), "letter"}}, QStringLiteral("NOT_FOUND"), {}, 31},
              {"untrimmed", {{QStringLiteral("title"), " photo"}}, QStringLiteral("NOT_FOUND"), {}, 31},
          });
    input.events.clear();
    input.activationWorks = false;
    check(QStringLiteral("focus_window"),
          {{"refused", {{QStringLiteral("title"), "photo"}}, QStringLiteral("NOT_FRONT"), {}, 31}});
    EXPECT_EQ(input.events, QStringList{QStringLiteral("activate 5")});
}

TEST_F(UIActuatorTest, DispatcherAnswersEveryNameAndObservesAfterwards)
{
    EXPECT_EQ(UIActuator::supported().size(), 17);
    EXPECT_TRUE(UIActuator::handles(QStringLiteral("press")));
    EXPECT_FALSE(UIActuator::handles(QStringLiteral("Press")));

    const UIActionResult unknown = QCoro::waitFor(actuator.runAndObserve(QStringLiteral("teleport"), {}));
    EXPECT_EQ(unknown.error, QStringLiteral("UNSUPPORTED"));
    EXPECT_EQ(unknown.observation.value(QLatin1String("type")).toString(), QStringLiteral("observation"));

    EXPECT_TRUE(unknown.detail.isEmpty());
    EXPECT_TRUE(unknown.data.isEmpty());
    EXPECT_TRUE(act(QStringLiteral("open_app"), {}).detail.isEmpty());

    // wait: ok with empty data and no detail, whatever "seconds" says.
    for (const QJsonValue& seconds :
         {QJsonValue("nan"), QJsonValue(-3), QJsonValue("x"), QJsonValue("0.01")}) {
        const UIActionResult waited = act(QStringLiteral("wait"), {{QStringLiteral("seconds"), seconds}});
        EXPECT_TRUE(waited.ok);
        EXPECT_TRUE(waited.detail.isEmpty());
        EXPECT_TRUE(waited.error.isEmpty());
        EXPECT_EQ(waited.data, QJsonObject());
    }
}

TEST_F(UIActuatorTest, LargeWindowsStopAtTheShownLimit)
{
    for (int i = 0; i < 400; ++i) {
        accessibility.tree().add(window, node(QStringLiteral("push button"), QStringLiteral("b%1").arg(i),
                                              QRect(300, 30, 10, 10)));
    }
    const UIObservation observation = observe();
    EXPECT_EQ(observation.shown, UITreeReader::kMaxShown);
    EXPECT_GT(observation.skipped, 0);
    EXPECT_TRUE(observation.tree.endsWith(
        QStringLiteral("… ещё %1 элементов не показано (лимит)").arg(observation.skipped)));
}

// An application that publishes no tree has no windows to show; only the session's switch being
// off is no permission, and nothing is asked of the application then.
TEST_F(UIActuatorTest, OnlyTheSwitchedOffBusIsNoPermission)
{
    input.active = 777;
    input.desktopWindows.append({11, 777, QStringLiteral("Other"), QStringLiteral("Other"), false});
    const UIObservation missing = observe();
    EXPECT_TRUE(missing.axTrusted);
    EXPECT_FALSE(missing.payload(std::nullopt).contains(QLatin1String("error")));
    EXPECT_EQ(missing.tree,
              QStringLiteral("app: Other (other)   window: нет\n(у приложения нет открытых окон)"));
    EXPECT_EQ(missing.shown, 0);

    accessibility.tree().setBusEnabled(false);
    input.active = kAppPid;
    const UIObservation refused = observe();
    EXPECT_FALSE(refused.axTrusted);
    EXPECT_EQ(refused.payload(std::nullopt).value(QLatin1String("error")).toString(),
              QStringLiteral("NO_PERMISSION"));
    EXPECT_EQ(
        refused.tree,
        QStringLiteral("app: Editor\n(нет доступа к Универсальному доступу — дерево интерфейса недоступно)"));
    EXPECT_EQ(refused.payload(std::nullopt).value(QLatin1String("elements")).toInt(), 0);
    EXPECT_TRUE(refused.elements.isEmpty());
}

TEST_F(UIActuatorTest, FocusInAPopupOutsideTheWindowIsNumberedAfterIt)
{
    FakeAccessibleTree& tree = accessibility.tree();
    // An open popup menu is a top-level object of its own; it may even be the one marked active.
    const AccessibleRef popup = tree.add(app, node(QStringLiteral("popup menu"), {}, QRect(300, 300, 120, 60),
                                                   FakeAccessibleTree::bit(AccessibleState::Active)));
    const AccessibleRef cut = tree.add(
        popup, node(QStringLiteral("menu item"), QStringLiteral("Вырезать"), QRect(300, 300, 120, 20)));
    const AccessibleRef copy =
        tree.add(popup, node(QStringLiteral("menu item"), QStringLiteral("Копировать"),
                             QRect(300, 320, 120, 20), FakeAccessibleTree::bit(AccessibleState::Focused)));

    // While the window's own field has the focus too, the window's tree answers for it.
    const UIObservation inside = observe();
    EXPECT_EQ(inside.window, QStringLiteral("Draft •••• — editor"));
    EXPECT_FALSE(inside.tree.contains(QStringLiteral("вне окна"))) << inside.tree.toStdString();
    EXPECT_EQ(inside.focused, numberOf(field));

    tree.node(field).states &= ~FakeAccessibleTree::bit(AccessibleState::Focused);
    const UIObservation outside = observe();
    const QStringList lines = outside.tree.split(u'\n');
    const qsizetype separator = lines.indexOf(QStringLiteral("— вне окна (Menu) —"));
    ASSERT_GT(separator, 0) << outside.tree.toStdString();
    // The window's elements come first, the popup's numbers continue after them.
    EXPECT_LT(lines.indexOf(QRegularExpression(QStringLiteral("^  \\[\\d+\\] Button \"OK\"$"))), separator);
    EXPECT_EQ(numberOf(copy), outside.focused);
    EXPECT_EQ(numberOf(cut) + 1, numberOf(copy));
    EXPECT_EQ(numberOf(cut), numberOf(popup) + 1);
    EXPECT_EQ(lines.value(separator + 1), QStringLiteral("[%1] Menu").arg(numberOf(popup)));
    EXPECT_EQ(lines.value(separator + 3),
              QStringLiteral("  [%1] MenuItem \"Копировать\" focused").arg(*outside.focused));
    EXPECT_EQ(outside.shown, outside.elements.size());
    EXPECT_EQ(numberOf(popup), outside.shown - 2);

    // A popup without the focus is not shown.
    tree.node(copy).states &= ~FakeAccessibleTree::bit(AccessibleState::Focused);
    const UIObservation unfocused = observe();
    EXPECT_FALSE(unfocused.tree.contains(QStringLiteral("вне окна")));
    EXPECT_FALSE(unfocused.focused);
    EXPECT_EQ(numberOf(copy), -1);
}

// The builder's keep and dissolve rules, its removal of repeated texts, rows and their texts,
// and the renderer's lines, case by case: each case's elements go into an empty window, and the
// window's lines (numbers left out) are compared.
class UITreeRulesTest : public ::testing::Test
{
protected:
    struct Element
    {
        QString role;
        QString name;
        QList<Element> children;
        quint64 states = 0;
        QRect frame = QRect(10, 10, 50, 20);
        QString description;
    };

    void add(const AccessibleRef& parent, const Element& element)
    {
        Node made = node(element.role, element.name, element.frame, element.states);
        made.description = element.description;
        const AccessibleRef ref = accessibility.tree().add(parent, made);
        for (const Element& child : element.children) {
            add(ref, child);
        }
    }

    // The window's lines for these elements, numbers left out.
    QStringList linesOf(const QList<Element>& elements)
    {
        FakeAccessibleTree& tree = accessibility.tree();
        const AccessibleRef app = tree.addApplication(QStringLiteral("rules"), kAppPid);
        const AccessibleRef window =
            tree.add(app, node(QStringLiteral("frame"), QStringLiteral("W"), QRect(0, 0, 800, 600),
                               FakeAccessibleTree::bit(AccessibleState::Active)));
        for (const Element& element : elements) {
            add(window, element);
        }
        const UIObservation observation = QCoro::waitFor(actuator.observe(kAppPid));
        tree.remove(app);
        QStringList lines = observation.tree.split(u'\n').mid(1);
        for (QString& line : lines) {
            line.remove(QRegularExpression(QStringLiteral("\\[\\d+\\] ")));
        }
        return lines;
    }

    FakeAccessibility accessibility;
    FakeDesktopInput input;
    UIActuator actuator{accessibility, input, [](const QString& text) { return text; }, kOwnPid,
                        UIActuator::Timing{}};
};

TEST_F(UITreeRulesTest, ElementsStayOrGiveWayToTheirChildrenAsTheRulesSay)
{
    const QString label = QStringLiteral("label");
    const QString button = QStringLiteral("push button");
    const QString panel = QStringLiteral("panel");
    const QString cell = QStringLiteral("table cell");
    const quint64 selected = FakeAccessibleTree::bit(AccessibleState::Selected);
    const quint64 focused = FakeAccessibleTree::bit(AccessibleState::Focused);
    const struct
    {
        const char* name;
        QList<Element> elements;
        QStringList lines;
    } cases[] = {
        {"a button keeps no text its label holds",
         {{button, "Save file", {{label, "Save"}, {label, "file"}}}},
         {"Window \"W\"", "  Button \"Save file\""}},
        {"a button keeps a longer text",
         {{button, "Save", {{label, "Save file"}}}},
         {"Window \"W\"", "  Button \"Save\"", "    StaticText \"Save file\""}},
        {"a button keeps no text equal to its label",
         {{button, "Save", {{label, "Save"}}}},
         {"Window \"W\"", "  Button \"Save\""}},
        {"a group gives way to a button repeating its label",
         {{panel, "Options", {{button, "Options"}}}},
         {"Window \"W\"", "  Button \"Options\""}},
        {"a group drops a text repeating its label",
         {{panel, "Options", {{label, "Options"}}}},
         {"Window \"W\"", "  Group \"Options\""}},
        {"an unlabelled group gives way",
         {{panel, "", {{button, "OK"}}}},
         {"Window \"W\"", "  Button \"OK\""}},
        {"an empty landmark without a label is nothing",
         {{QStringLiteral("tool bar"), ""}},
         {"Window \"W\""}},
        {"an empty landmark with a label stays",
         {{QStringLiteral("tool bar"), "Tools"}},
         {"Window \"W\"", "  Toolbar \"Tools\""}},
        {"an element of an unknown role stays only as a labelled group",
         {{QStringLiteral("canvas"), "Drawing"}, {QStringLiteral("canvas"), ""}},
         {"Window \"W\"", "  Unknown \"Drawing\""}},
        {"a text without a text gives way", {{label, ""}}, {"Window \"W\""}},
        {"an image without a label gives way", {{QStringLiteral("image"), ""}}, {"Window \"W\""}},
        {"a row is labelled with its texts, each once",
         {{QStringLiteral("list item"),
           "",
           {{label, "Report"}, {panel, "", {{label, "2 KB"}, {label, "Report"}}}}}},
         {"Window \"W\"", "  Row \"Report · 2 KB\""}},
        {"below a row texts and groups give way, cells stay",
         {{QStringLiteral("table row"), "Row 1", {{panel, "Group", {{cell, "A1"}}}, {label, "note"}}}},
         {"Window \"W\"", "  Row \"Row 1\"", "    Cell \"A1\""}},
        {"smaller than a point is dropped with its children, one point is kept",
         {{panel, "", {{button, "Hidden"}}, 0, QRect(10, 10, 0, 20)},
          {button, "Thin", {}, 0, QRect(10, 10, 1, 1)}},
         {"Window \"W\"", "  Button \"Thin\""}},
        {"outside the window is dropped, within two points of it kept",
         {{button, "Far", {}, 0, QRect(900, 10, 50, 20)}, {button, "Edge", {}, 0, QRect(801, 10, 50, 20)}},
         {"Window \"W\"", "  Button \"Edge\""}},
        {"a list shows its other children before its rows",
         {{QStringLiteral("list"),
           "",
           {{QStringLiteral("list item"), "R1"}, {button, "Sort"}, {QStringLiteral("list item"), "R2"}},
           0,
           QRect(10, 10, 300, 200)}},
         {"Window \"W\"", "  List", "    Button \"Sort\"", "    Row \"R1\"", "    Row \"R2\""}},
        {"the states end the line in order",
         {{button, "All", {}, selected | focused}},
         {"Window \"W\"", "  Button \"All\" selected focused"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linesOf(c.elements), c.lines) << c.name;
    }
}

TEST_F(UITreeRulesTest, LinesAreIndentedTwelveLevelsAtMostAndTheRestBeyondTheLimitIsCounted)
{
    Element deep{QStringLiteral("push button"), QStringLiteral("b14")};
    for (int level = 13; level >= 1; --level) {
        deep = Element{QStringLiteral("tool bar"), QStringLiteral("t%1").arg(level), {deep}};
    }
    const QStringList lines = linesOf({deep});
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines.at(12), QString(24, u' ') + QStringLiteral("Toolbar \"t12\""));
    EXPECT_EQ(lines.at(14), QString(24, u' ') + QStringLiteral("Button \"b14\""));

    QList<Element> many;
    for (int i = 0; i < UITreeReader::kMaxShown + 5; ++i) {
        many.append({QStringLiteral("tool bar"),
                     QStringLiteral("t%1").arg(i),
                     {{QStringLiteral("push button"), QStringLiteral("b")}}});
    }
    const QStringList limited = linesOf(many);
    // 350 numbered (the window and 349 more); the rest, each tool bar with its button, counted.
    EXPECT_EQ(limited.size(), UITreeReader::kMaxShown + 1);
    EXPECT_EQ(limited.constLast(), QStringLiteral("… ещё %1 элементов не показано (лимит)")
                                       .arg(2 * (UITreeReader::kMaxShown + 5) + 1 - UITreeReader::kMaxShown));
}

TEST_F(UIActuatorTest, TheLabelIsTheTitleElseTheDescriptionElseThePlaceholder)
{
    FakeAccessibleTree& tree = accessibility.tree();
    Node search = node(QStringLiteral("entry"), QStringLiteral("Поиск"), QRect(400, 30, 100, 20));
    search.text = QStringLiteral("Поиск");
    tree.add(window, search);
    Node named = node(QStringLiteral("push button"), QStringLiteral("Удалить"), QRect(400, 60, 100, 20));
    named.description = QStringLiteral("Удаляет навсегда");
    tree.add(window, named);
    Node bare = node(QStringLiteral("push button"), {}, QRect(400, 90, 100, 20));
    bare.description = QStringLiteral("Настройки");
    tree.add(window, bare);
    Node hinted = node(QStringLiteral("entry"), {}, QRect(400, 120, 100, 20));
    hinted.attributes.insert(QStringLiteral("placeholder-text"), QStringLiteral("Найти…"));
    tree.add(window, hinted);

    const QString rendered = observe().tree;
    EXPECT_TRUE(rendered.contains(QRegularExpression(QStringLiteral("\\] TextField \"Поиск\"\n"))))
        << rendered.toStdString();
    EXPECT_TRUE(rendered.contains(QRegularExpression(QStringLiteral("\\] Button \"Удалить\"\n"))));
    // Without a title the description labels the element, and without either the placeholder.
    EXPECT_TRUE(rendered.contains(QRegularExpression(QStringLiteral("\\] Button \"Настройки\"(\n|$)"))));
    EXPECT_TRUE(rendered.contains(QRegularExpression(QStringLiteral("\\] TextField \"Найти…\"(\n|$)"))));
    EXPECT_TRUE(rendered.contains(QStringLiteral("] TextField \"Имя\" value=\"Анна\"")));
}

TEST_F(UIActuatorTest, RawDumpPrintsTheWindowUnfiltered)
{
    FakeAccessibleTree& tree = accessibility.tree();
    Node described = node(QStringLiteral("push button"), {}, QRect(10, 400, 30, 30));
    described.description = QStringLiteral("Удалить\nнавсегда");
    tree.add(window, described);
    Node frameless = node(QStringLiteral("slider"), QStringLiteral("Громкость"), QRect());
    frameless.extents.reset();
    frameless.value = 0.5;
    tree.add(window, frameless);
    tree.add(app, node(QStringLiteral("popup menu"), QStringLiteral("Всплывающее"), QRect(0, 0, 10, 10)));

    const QStringList lines = QCoro::waitFor(actuator.rawTree(kAppPid)).split(u'\n');
    const QStringList expected = {
        QStringLiteral("AXWindow/ \"Draft •••• — editor\" v=\"\" [0,0 800×600] kids=9"),
        QStringLiteral("  AXMenuBar/ \"\" v=\"\" [0,0 800×20] kids=1"),
        QStringLiteral("    AXMenu/ \"Файл\" v=\"\" [0,0 40×20] kids=2"),
        QStringLiteral("      AXMenuItem/ \"Сохранить как…\" v=\"\" [0,20 100×20] kids=0"),
        QStringLiteral("      AXMenuItem/ \"Открыть\" v=\"\" [0,40 100×20] kids=0"),
        QStringLiteral("  AXButton/ \"OK\" v=\"\" [10,30 80×30] kids=0"),
        QStringLiteral("  AXTextField/AXSecureTextField \"Пароль\" v=\"••••\" [10,70 200×25] kids=0"),
        QStringLiteral("  AXTextField/ \"Имя\" v=\"Анна\" [10,100 200×25] kids=0"),
        QStringLiteral("  AXCheckBox/ \"Запомнить\" v=\"\" [10,130 100×20] kids=0"),
        QStringLiteral("  AXList/ \"\" v=\"\" [10,160 300×60] kids=2"),
        QStringLiteral("    AXRow/ \"\" v=\"\" [10,160 300×20] kids=2"),
        QStringLiteral("      AXStaticText/ \"Первый\" v=\"\" [10,160 100×20] kids=0"),
        QStringLiteral("      AXStaticText/ \"1 КБ\" v=\"\" [110,160 100×20] kids=0"),
        QStringLiteral("    AXRow/ \"Далеко\" v=\"\" [10,900 300×20] kids=0"),
        QStringLiteral("  AXButton/ \"Скрытая\" v=\"\" [10,250 80×30] kids=0"),
        QStringLiteral("  AXButton/ \"Удалить ⏎ навсегда\" v=\"\" [10,400 30×30] kids=0"),
        QStringLiteral("  AXSlider/ \"Громкость\" v=\"\" [-] kids=0"),
    };
    EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(accessibility.tree().textReads().contains(password));

    struct Limits
    {
        int maxDepth;
        int maxLines;
        QString expected;
    };
    const Limits limits[] = {
        {0, 1500, expected.first()},
        {14, 1, expected.first()},
        {14, 3, expected.mid(0, 3).join(u'\n')},
        {1, 1500, expected.filter(QRegularExpression(QStringLiteral("^(  )?\\S"))).join(u'\n')},
        {14, 0, QString()},
        {-1, 1500, QString()}};
    for (const Limits& c : limits) {
        EXPECT_EQ(QCoro::waitFor(actuator.rawTree(kAppPid, false, c.maxDepth, c.maxLines)), c.expected)
            << c.maxDepth << " " << c.maxLines;
    }
    EXPECT_EQ(QCoro::waitFor(actuator.rawTree(777)), QStringLiteral("(нет окон)"));
    EXPECT_FALSE(accessibility.tree().screenReaderAnnounced());
}

TEST_F(UIActuatorTest, EnhancedRawDumpFirstAnnouncesAScreenReader)
{
    const QString dump = QCoro::waitFor(actuator.rawTree(kAppPid, true));
    EXPECT_TRUE(accessibility.tree().screenReaderAnnounced());
    EXPECT_TRUE(dump.startsWith(QStringLiteral("AXWindow/ \"Draft •••• — editor\""))) << dump.toStdString();
}

TEST(UIActionParamsTest, NumbersElementsAndKeys)
{
    struct IntCase
    {
        QJsonValue value;
        std::optional<int> expected;
    };
    const IntCase ints[] = {{12, 12},    {3.9, 3},     {-3.9, -3},         {"[12]", 12}, {" [ 12 ] ", 12},
                            {"+7", 7},   {"\t12", {}}, {"1 2", {}},        {"3.5", {}},  {"abc", {}},
                            {1e300, {}}, {"nan", {}},  {QJsonValue(), {}}, {"-inf", {}}, {QJsonArray{1}, {}}};
    for (const IntCase& c : ints) {
        EXPECT_EQ(UIActionParams::integer({{QStringLiteral("n"), c.value}}, QStringLiteral("n")), c.expected)
            << QJsonDocument(QJsonArray{c.value}).toJson().toStdString();
    }
    struct DoubleCase
    {
        QJsonValue value;
        std::optional<double> expected;
    };
    const DoubleCase doubles[] = {{"1e2", 100.0}, {" 2", {}}, {4, 4.0},
                                  {"2.5", 2.5},   {"x", {}},  {QJsonValue(), {}}};
    for (const DoubleCase& c : doubles) {
        EXPECT_EQ(UIActionParams::number({{QStringLiteral("n"), c.value}}, QStringLiteral("n")), c.expected)
            << QJsonDocument(QJsonArray{c.value}).toJson().toStdString();
    }
    // "el" when present, whatever it holds; "element" only without it.
    EXPECT_EQ(UIActionParams::element({{QStringLiteral("el"), "x"}, {QStringLiteral("element"), 5}}),
              std::nullopt);
    EXPECT_EQ(UIActionParams::element({{QStringLiteral("el"), QJsonValue()}, {QStringLiteral("element"), 5}}),
              std::nullopt);
    EXPECT_EQ(UIActionParams::element({{QStringLiteral("element"), "[4]"}}), 4);

    struct KeyCase
    {
        const char* text;
        QList<unsigned long> modifiers;
        unsigned long key;
    };
    const KeyCase keys[] = {{"cmd+c", {0xffe3}, 'c'},
                            {"⌘+⇧+T", {0xffe3, 0xffe1}, 't'},
                            {"⌘⇧T", {}, 0},
                            {" Shift + Tab ", {0xffe1}, 0xff09},
                            {"alt+f4", {0xffe9}, 0xffc1},
                            {"ctrl+a+b", {0xffe3}, 'b'},
                            {"+return+", {}, 0xff0d},
                            {"ctrl+\u00a0", {}, 0},
                            {"ctrl++", {}, 0},
                            {"super+l", {}, 'l'}};
    for (const KeyCase& c : keys) {
        const auto parsed = UIActionParams::parseKeys(QString::fromUtf8(c.text));
        if (c.key == 0) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->modifiers, c.modifiers) << c.text;
        EXPECT_EQ(parsed->key, c.key) << c.text;
    }
}

TEST(UIAttributesTest, ClipCleanAndNumbers)
{
    EXPECT_EQ(UIAttributes::clip(QStringLiteral("a\nb"), 100), QStringLiteral("a ⏎ b"));
    EXPECT_EQ(UIAttributes::clip(QStringLiteral("👋🏽👋🏽👋🏽"), 2),
              QStringLiteral("👋🏽👋🏽…"));
    EXPECT_EQ(UIAttributes::clean(QStringLiteral(" \uE001 ")), std::nullopt);
    EXPECT_EQ(UIAttributes::number(3.0), QStringLiteral("3"));
    EXPECT_EQ(UIAttributes::number(0.12345), QStringLiteral("0.123"));
    EXPECT_EQ(UIAttributes::number(std::nan("")), QStringLiteral("nan"));
    EXPECT_EQ(UIAttributes::number(1e300), QStringLiteral("1e+300"));
}

} // namespace

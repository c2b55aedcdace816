#include "UIActuatorFixture.h"

#include "Services/UIActuation/UIActionParams.h"
#include "Services/UIActuation/UIActionResult.h"
#include "Services/UIActuation/UITreeReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

using namespace UIActuatorSuite;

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

// An outside tool that never answers and notes what it was asked and which observation was current
// when it was asked.
class AskedTool : public UIOutsideTool
{
public:
    explicit AskedTool(const UIElementRegistry& registry) : m_registry(registry) {}
    bool isEnabled() const override { return true; }
    QCoro::Task<std::optional<UIObservation>> observe(qint64 pid, QString, UINativeActions&) override
    {
        asked.append(pid);
        const std::optional<UIObservation> last = m_registry.last();
        currentWhenAsked.append(last ? last->id : QString());
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<UIActionResult>> run(QString, QJsonObject, UINativeActions&) override
    {
        co_return std::nullopt;
    }
    void forgetElements() override {}

    QList<qint64> asked;
    QStringList currentWhenAsked;

private:
    const UIElementRegistry& m_registry;
};

TEST_F(UIActuatorTest, AnObservationKeepsTheLastUntilItIsMadeAndAsksTheToolOnlyWithAccess)
{
    AskedTool tool(actuator.registry());
    actuator.setOutsideTool(&tool);
    const UIObservation first = observe();
    const UIObservation second = observe();
    // While the next observation is being made, the last one stays current.
    EXPECT_EQ(tool.currentWhenAsked, (QStringList{QString(), first.id}));
    EXPECT_EQ(actuator.registry().last()->id, second.id);

    // A process that has gone from the desktop: the application in front is observed instead.
    const UIObservation gone = QCoro::waitFor(actuator.observe(99999));
    EXPECT_EQ(gone.pid, kAppPid);
    EXPECT_EQ(gone.app, QStringLiteral("Editor"));

    // Without access the tool is not asked, and the observation says so.
    accessibility.tree().setBusEnabled(false);
    const UIObservation refused = observe();
    EXPECT_FALSE(refused.axTrusted);
    EXPECT_EQ(tool.asked, (QList<qint64>{kAppPid, kAppPid, kAppPid}));
    actuator.setOutsideTool(nullptr);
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
        input.desktopWindows = {{7, kAppPid, QStringLiteral("W"), QStringLiteral("Rules"), false}};
        const UIObservation observation = QCoro::waitFor(actuator.observe(kAppPid));
        tree.remove(app);
        QStringList lines = observation.tree.split(u'\n').mid(1);
        for (QString& line : lines) {
            line.remove(QRegularExpression(QStringLiteral("\\[\\d+\\] ")));
        }
        return lines;
    }

    // The fake tree is whole from the start: the second reading of a window with few elements,
    // which waits for an application that builds its tree lazily, needs no pause here.
    static UIActuator::Timing timing()
    {
        UIActuator::Timing timing;
        timing.reread = 1ms;
        return timing;
    }

    FakeAccessibility accessibility;
    FakeDesktopInput input;
    FakeInputGrabs grabs;
    UIActuator actuator{accessibility, input,   grabs, [](const QString& text) { return text; },
                        kOwnPid,       timing()};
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
        {"column and row headers are headers, not unknown elements",
         {{QStringLiteral("column header"), "Name"},
          {QStringLiteral("table column header"), "Size"},
          {QStringLiteral("row header"), "1"},
          {QStringLiteral("table row header"), "2"}},
         {"Window \"W\"", "  SortButton \"Name\"", "  SortButton \"Size\"", "  Cell \"1\"", "  Cell \"2\""}},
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

} // namespace

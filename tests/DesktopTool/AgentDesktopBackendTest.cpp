/*
 * Drives AgentDesktopBackend through UIActuator, with DesktopToolPeer playing the outside tool. An
 * observation runs the tool's snapshot and screenshot, numbers the elements and keeps their
 * references. An action then looks up a number and becomes a command of the tool, a pointer click
 * at the element's centre or a step of the actuator's native path. The peer answers from files a
 * test puts in place and records the arguments of its runs, while the desktop, the accessibility
 * tree and the input grabs are fakes. Numbers exist only after an observation, so tests observe
 * before they act on one.
 */
#include "Services/DesktopTool/AgentDesktopBackend.h"

#include "DesktopToolPeer.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/UserDefaults.h"
#include "Services/DesktopTool/DesktopToolRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using ToolNode = FakeAccessibleTree::Node;

constexpr qint64 kEditorPid = 4242;
constexpr qint64 kSelfPid = 1;

// The masking function given to both the backend and the actuator. The run from tok_ to the end of
// the word becomes four dots whatever its length, so "key tok_zzz9 here" reads "key •••• here".
QString hideTokens(const QString& text)
{
    QString masked = text;
    masked.replace(QRegularExpression(QStringLiteral("tok_\\w+")), QStringLiteral("••••"));
    return masked;
}

ToolNode shownNode(const QString& role, const QString& name)
{
    ToolNode made;
    made.role = role;
    made.name = name;
    made.extents = QRect(0, 0, 40, 20);
    made.states =
        FakeAccessibleTree::bit(AccessibleState::Showing) | FakeAccessibleTree::bit(AccessibleState::Enabled);
    return made;
}

// One answer of the tool's snapshot command, with the window's bounds put in as JSON text so that
// a test can change the picture's size. The nodes cover the cases of the numbering: those with a
// ref_id get a number, the group without a name gives no line while its children move up to its
// level, and the label with an empty name gives a line but no number. The width of 0.5 leaves the
// text without a usable frame, and the window's name and the entry's value hold tokens to be
// masked.
QByteArray snapshotOf(const QByteArray& windowBounds)
{
    return R"({"ok":true,"data":{"tree":{"role":"application","name":"editor","children":[
      {"role":"window","name":"Draft tok_abc123","ref_id":"@w","bounds":)" +
           windowBounds + R"(,"children":[
        {"role":"button","name":"OK","ref_id":"@b","states":["focused","enabled"],
         "bounds":{"x":110,"y":60,"width":80,"height":30}},
        {"role":"group","children":[
          {"role":"text","description":"Итого","value":3,"ref_id":"@t",
           "bounds":{"x":110,"y":100,"width":0.5,"height":20}},
          {"role":"label","name":""}]},
        {"role":"entry","name":"Token","value":"tok_secret1","ref_id":"@e",
         "bounds":{"x":110,"y":130,"width":200,"height":25}}]}]}}})";
}

const QByteArray kWindow = R"({"x":100,"y":50,"width":800,"height":600})";

class AgentDesktopBackendTest : public ::testing::Test
{
protected:
    // Links the actuator to the backend and builds one editor seen from three sides: the native
    // accessibility tree, the desktop's window list and the tool's snapshot. The entry named
    // Native is in the accessibility tree alone, so its name in an observation shows that the
    // native path was taken. Windows 7 and 8 share the editor's process, which lets a test switch
    // windows without switching applications; window 9 belongs to the program itself.
    void SetUp() override
    {
        defaults.setValue(QString::fromLatin1(DesktopToolRunner::kEnabledKey), true);
        actuator.setOutsideTool(&backend);
        FakeAccessibleTree& tree = accessibility.tree();
        const AccessibleRef app = tree.addApplication(QStringLiteral("editor"), kEditorPid);
        ToolNode frame = shownNode(QStringLiteral("frame"), QStringLiteral("Draft — editor"));
        frame.states |= FakeAccessibleTree::bit(AccessibleState::Active);
        const AccessibleRef window = tree.add(app, frame);
        const AccessibleRef bar = tree.add(window, shownNode(QStringLiteral("menu bar"), QString()));
        tree.add(bar, shownNode(QStringLiteral("menu"), QStringLiteral("Файл")));
        tree.add(bar, shownNode(QStringLiteral("menu"), QStringLiteral("Правка")));
        ToolNode field = shownNode(QStringLiteral("entry"), QStringLiteral("Native"));
        field.editable = true;
        tree.add(window, field);
        input.desktopWindows = {
            {7, kEditorPid, QStringLiteral("Draft — editor"), QStringLiteral("Editor"), false},
            {8, kEditorPid, QStringLiteral("Settings"), QStringLiteral("Editor"), false},
            {9, kSelfPid, QStringLiteral("Kestro"), QStringLiteral("kestro"), false}};
        input.active = kEditorPid;
        input.activeWindowId = 7;
        // The backend keeps a copy of the last picture when this folder exists and does not create
        // it, so the fixture has to.
        QDir(observeRoot.path()).mkdir(QStringLiteral("observe"));
        peer.put(QStringLiteral("snapshot.json"), snapshotOf(kWindow));
    }

    static DesktopToolRunner::Options runnerOptions()
    {
        DesktopToolRunner::Options options;
        options.stopGrace = 200ms;
        return options;
    }
    // Cuts the actuator's waits to a millisecond and its polls for the front window to three, so
    // cases where the application does not come forward end quickly.
    static UIActuator::Timing fast()
    {
        UIActuator::Timing timing;
        timing.afterAction = 1ms;
        timing.reread = 1ms;
        timing.frontPoll = 1ms;
        timing.frontPolls = 3;
        timing.frontSettle = 1ms;
        timing.dragHold = 1ms;
        timing.dragStep = 1ms;
        timing.scrollSettle = 1ms;
        timing.betweenKeys = 1ms;
        return timing;
    }

    // Runs the coroutine to its end on an event loop, so timers and the events of the tool's
    // process are served meanwhile.
    UIObservation observe() { return QCoro::waitFor(actuator.observe(kEditorPid)); }
    UIActionResult act(const QString& name, const QJsonObject& params)
    {
        return QCoro::waitFor(actuator.run(name, params));
    }
    // The tool's runs since the last clearCalls(), session commands left out.
    QList<QStringList> toolRuns() const
    {
        QList<QStringList> runs;
        for (const QJsonObject& call : peer.calls()) {
            const QStringList arguments = peer.arguments(call);
            if (arguments.value(0) != QLatin1String("session")) {
                runs.append(arguments);
            }
        }
        return runs;
    }

    // The order of the members matters. They are built from the top: the runner takes the peer's
    // program, the launcher and the settings, the backend takes the runner and two folders, and
    // the actuator takes the fakes. They are destroyed from the bottom, so the actuator, which was
    // given a pointer to the backend, goes first.
    DesktopToolPeer peer{KESTRO_TEST_DESKTOP_TOOL};
    QTemporaryDir settingsFolder;
    UserDefaults defaults{settingsFolder.filePath(QStringLiteral("Kestro.conf"))};
    LinuxChildProcessLauncher processes;
    DesktopToolRunner runner{processes, defaults, peer.program(), runnerOptions()};
    QTemporaryDir pictureRoot;
    QTemporaryDir observeRoot;
    AgentDesktopBackend backend{runner, hideTokens, pictureRoot.filePath(QStringLiteral("pictures")),
                                observeRoot.filePath(QStringLiteral("observe")),
                                AgentDesktopBackend::Options{1ms}};
    FakeAccessibility accessibility;
    FakeDesktopInput input;
    FakeInputGrabs grabs;
    UIActuator actuator{accessibility, input, grabs, hideTokens, kSelfPid, fast()};
};

TEST_F(AgentDesktopBackendTest, AnObservationIsTheToolsNumberedTextWithItsPicture)
{
    const UIObservation seen = observe();

    // The header and the tool's lines show masked text. The focus is [2] because the button's
    // states say so, and the windows line names the editor's two windows but not the program's
    // own. The menu comes from the native tree, since the snapshot has none.
    EXPECT_EQ(seen.tree, QStringLiteral("app: Editor (editor)   window: \"Draft ••••\"   focused: [2]\n"
                                        "windows: \"Draft — editor\" | \"Settings\"\n"
                                        "menu: Файл | Правка\n"
                                        "[1] window \"Draft ••••\"\n"
                                        "  [2] button \"OK\" enabled\n"
                                        "  [3] text \"Итого\" value=\"3\"\n"
                                        "  label \"\"\n"
                                        "  [4] entry \"Token\" value=\"••••\""));
    EXPECT_EQ(seen.shown, 4);
    EXPECT_EQ(seen.focused, 2);
    // The title outside the tree text is the raw one, unlike the masked title in the tree.
    EXPECT_EQ(seen.window, QStringLiteral("Draft tok_abc123"));
    EXPECT_TRUE(seen.axTrusted);
    ASSERT_EQ(actuator.registry().last()->tree, seen.tree);

    const DesktopToolElements& elements = backend.elements();
    ASSERT_EQ(elements.size(), 4);
    EXPECT_EQ(elements[1].ref, QStringLiteral("@w"));
    // The centre of the button's bounds: 110 + 80 / 2 = 150 and 60 + 30 / 2 = 75. Pointer commands
    // in later tests use this point.
    EXPECT_EQ(elements[2].center(), QPointF(150, 75));
    EXPECT_FALSE(elements[3].frame); // too thin to be a frame
    EXPECT_EQ(elements[4].ref, QStringLiteral("@e"));

    const QList<QStringList> runs = toolRuns();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0],
              (QStringList{QStringLiteral("snapshot"), QStringLiteral("--app"), QStringLiteral("Editor"),
                           QStringLiteral("--compact"), QStringLiteral("--include-bounds"),
                           QStringLiteral("--max-depth"), QStringLiteral("24")}));
    ASSERT_EQ(runs[1].size(), 4);
    EXPECT_EQ(runs[1].mid(0, 3),
              (QStringList{QStringLiteral("screenshot"), QStringLiteral("--app"), QStringLiteral("Editor")}));
    // The tool's picture went to a private folder and is gone.
    const QString picturePath = runs[1][3];
    EXPECT_EQ(QFileInfo(picturePath).absolutePath(), pictureRoot.filePath(QStringLiteral("pictures")));
    EXPECT_FALSE(QFileInfo::exists(picturePath));
    // The mask covers Qt's group and other permission bits, so the folder is open to its owner
    // alone.
    EXPECT_EQ(QFileInfo(QFileInfo(picturePath).absolutePath()).permissions() & 0x0077, 0);

    const QImage picture = QImage::fromData(QByteArray::fromBase64(seen.screenshot.toLatin1()), "JPEG");
    // The window's 800 by 600 fits without shrinking, which gives the scale 1; the origin is the
    // window's top left corner on the screen.
    EXPECT_EQ(picture.size(), QSize(800, 600));
    EXPECT_EQ(backend.imageScale(), 1.0);
    EXPECT_EQ(backend.imageOrigin(), QPointF(100, 50));
    EXPECT_TRUE(QFileInfo::exists(observeRoot.filePath(QStringLiteral("observe/last-window.jpg"))));
    EXPECT_TRUE(seen.payload(std::nullopt).contains(QLatin1String("screenshot")));
}

TEST_F(AgentDesktopBackendTest, WithoutAUsableSnapshotTheActuatorObservesNativelyAndForgetsTheToolsNumbers)
{
    observe();
    ASSERT_FALSE(backend.elements().isEmpty());
    // A success without a tree is not usable, so the native path takes over and the numbers of the
    // first observation must go: if kept, they would send an action to references from an older
    // snapshot.
    peer.put(QStringLiteral("snapshot.json"), R"({"ok":true})");
    const UIObservation seen = observe();
    EXPECT_TRUE(backend.elements().isEmpty());
    EXPECT_TRUE(seen.tree.contains(QStringLiteral("Native")));
    EXPECT_FALSE(seen.elements.isEmpty());

    // Switched off, the tool is not run at all.
    peer.clearCalls();
    defaults.setValue(QString::fromLatin1(DesktopToolRunner::kEnabledKey), false);
    observe();
    EXPECT_TRUE(peer.calls().isEmpty());
}

TEST_F(AgentDesktopBackendTest, AMissingWindowIsLookedForOnceMoreAfterBringingTheApplicationForward)
{
    // No application is in front, and snapshot.first.json answers the first snapshot alone; the
    // second try gets snapshot.json, which has the window.
    input.active = 0;
    peer.put(QStringLiteral("snapshot.first.json"), R"({"ok":false,"error":{"code":"WINDOW_NOT_FOUND"}})");
    const UIObservation found = observe();
    EXPECT_EQ(found.shown, 4);
    EXPECT_TRUE(input.events.contains(QStringLiteral("activate 7")));

    // When the application cannot be brought forward, there is no second try.
    peer.clearCalls();
    input.active = 0;
    input.activationWorks = false;
    peer.put(QStringLiteral("snapshot.first.json"), R"({"ok":false,"error":{"code":"WINDOW_NOT_FOUND"}})");
    observe();
    // A second try would have been answered from snapshot.json and filled the elements, so both
    // checks show that none was made.
    EXPECT_EQ(peer.callsOf({QStringLiteral("snapshot")}).size(), 1);
    EXPECT_TRUE(backend.elements().isEmpty());
}

TEST_F(AgentDesktopBackendTest, ManyNodesShowTheFirstLinesAndCountTheRest)
{
    QJsonArray children;
    for (int i = 0; i < 400; ++i) {
        children.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("item")},
                                    {QStringLiteral("name"), QStringLiteral("n%1").arg(i)}});
    }
    const QJsonObject root{{QStringLiteral("role"), QStringLiteral("list")},
                           {QStringLiteral("children"), children}};
    const QJsonObject answer{{QStringLiteral("ok"), true},
                             {QStringLiteral("data"), QJsonObject{{QStringLiteral("tree"), root}}}};
    peer.put(QStringLiteral("snapshot.json"), QJsonDocument(answer).toJson());
    const UIObservation seen = observe();
    EXPECT_EQ(seen.skipped, 50); // the list has no label: it takes no line
    EXPECT_TRUE(seen.tree.endsWith(QStringLiteral("\n… ещё 50")));
    // The header, the windows and the menu lines, 350 shown lines and the count of the rest.
    EXPECT_EQ(seen.tree.count(u'\n'), 3 + 350);
    EXPECT_TRUE(seen.screenshot.isEmpty()); // no window node, no picture
}

TEST_F(AgentDesktopBackendTest, VisibleTableCellsAreNumberedAfterTheToolsElements)
{
    FakeAccessibleTree& tree = accessibility.tree();
    const AccessibleRef app = tree.addApplication(QStringLiteral("sheet"), 6060);
    ToolNode frame = shownNode(QStringLiteral("frame"), QStringLiteral("Book"));
    frame.states |= FakeAccessibleTree::bit(AccessibleState::Active);
    const AccessibleRef window = tree.add(app, frame);
    const AccessibleRef panel = tree.add(window, shownNode(QStringLiteral("panel"), QString()));
    const AccessibleRef table = tree.add(panel, shownNode(QStringLiteral("table"), QString()));
    // Adds one table cell with its own frame and, where given, its column and row. A cell that is
    // not shown loses both states, so it must be left out of the text.
    const auto cell = [&](const QString& text, QRect extents, std::optional<QPoint> at, bool shown) {
        ToolNode made = shownNode(QStringLiteral("table cell"), text);
        made.extents = extents;
        made.cell = at;
        if (!shown) {
            made.states = 0;
        }
        tree.add(table, made);
    };
    tree.add(table, shownNode(QStringLiteral("column header"), QStringLiteral("A")));
    cell(QStringLiteral("42"), QRect(200, 300, 80, 20), QPoint(1, 2), true);
    // The position counts from zero with the column first: column 27 is AB, since Z is 25 and AA
    // is 26, and row 9 is shown as 10.
    cell(QStringLiteral("tok_cellsecret"), QRect(280, 300, 80, 20), QPoint(27, 9), true);
    cell(QStringLiteral("hidden"), QRect(360, 300, 80, 20), QPoint(2, 2), false);
    cell(QString(), QRect(440, 300, 80, 20), std::nullopt, true);
    input.desktopWindows.append({11, 6060, QStringLiteral("Book"), QStringLiteral("Sheet"), false});

    // The peer answers with the same snapshot for this application, so the tool's elements take 1
    // to 4 and the visible cells follow from 5. The column header and the hidden cell get no
    // number, and a cell without a position is shown with a question mark.
    const UIObservation seen = QCoro::waitFor(actuator.observe(6060));
    EXPECT_TRUE(seen.tree.endsWith(QStringLiteral("  [4] entry \"Token\" value=\"••••\"\n"
                                                  "  [5] cell B3 value=\"42\"\n"
                                                  "  [6] cell AB10 value=\"••••\"\n"
                                                  "  [7] cell ?")))
        << qPrintable(seen.tree);
    const DesktopToolElements& elements = backend.elements();
    ASSERT_EQ(elements.size(), 7);
    EXPECT_TRUE(elements[5].ref.isEmpty());
    EXPECT_EQ(elements[5].center(), QPointF(240, 310));

    // A cell has no reference for the tool: a press is a pointer click at its centre.
    peer.clearCalls();
    act(QStringLiteral("press"), {{"el", 5}});
    EXPECT_EQ(toolRuns(), (QList<QStringList>{{"mouse-click", "--headed", "--xy", "240,310", "--button",
                                               "left", "--count", "1"}}));
}

// One row of the table below: an action with its parameters, the tool runs it must cause, in
// order, and its outcome. Empty runs mean the tool is not called. The detail is compared only when
// it is given, while the error is compared in each case, so an empty one means no error.
struct ActionCase
{
    const char* name;
    QString action;
    QJsonObject params;
    QList<QStringList> runs;
    bool ok;
    QString error;
    QString detail;
};

// Scrolling takes its direction from the sign of dy and its amount from the size, so -3 is up by
// 3; a direction word without dy gives an amount of 5. Typing presses return when submit is the
// boolean true, while the text "true" types and nothing more. A missing value is sent as an empty
// one.
TEST_F(AgentDesktopBackendTest, ElementActionsBecomeTheToolsCommands)
{
    const QString h = QStringLiteral("--headed");
    // The number comes from el, or from element when el is absent, and may be a number or text;
    // 2.5 is not whole and is refused. A plain press or single left click uses the tool's
    // reference, while a count of 2 or the right button becomes a pointer click at the centre,
    // 150,75, and says so in the detail. An unknown number fails before the tool is run, even for
    // press_keys, which with a known number is left to the native path.
    const QList<ActionCase> cases = {
        {"press", QStringLiteral("press"), {{"el", 2}}, {{"click", h, "@b"}}, true, {}, {}},
        {"number as text", QStringLiteral("click"), {{"el", "2"}}, {{"click", h, "@b"}}, true, {}, {}},
        {"el before element",
         QStringLiteral("click"),
         {{"el", 2}, {"element", 9}},
         {{"click", h, "@b"}},
         true,
         {},
         {}},
        {"element", QStringLiteral("press"), {{"element", 4}}, {{"click", h, "@e"}}, true, {}, {}},
        {"explicit single click",
         QStringLiteral("click"),
         {{"el", 2}, {"count", 1}},
         {{"click", h, "@b"}},
         true,
         {},
         {}},
        {"double click by pointer",
         QStringLiteral("click"),
         {{"el", 2}, {"count", 2}},
         {{"mouse-click", h, "--xy", "150,75", "--button", "left", "--count", "2"}},
         true,
         {},
         QStringLiteral("мышью")},
        {"right click by pointer",
         QStringLiteral("click"),
         {{"el", 2}, {"button", "right"}},
         {{"mouse-click", h, "--xy", "150,75", "--button", "right", "--count", "1"}},
         true,
         {},
         QStringLiteral("мышью")},
        {"menu", QStringLiteral("show_menu"), {{"el", 2}}, {{"right-click", h, "@b"}}, true, {}, {}},
        {"empty value", QStringLiteral("set_value"), {{"el", 4}}, {{"set-value", "@e", ""}}, true, {}, {}},
        {"value",
         QStringLiteral("set_value"),
         {{"el", 4}, {"value", "x"}},
         {{"set-value", "@e", "x"}},
         true,
         {},
         {}},
        {"typing and Return",
         QStringLiteral("type_text"),
         {{"el", 4}, {"text", "hi"}, {"submit", true}},
         {{"type", "@e", "hi"}, {"press", "return"}},
         true,
         {},
         {}},
        {"submit as text",
         QStringLiteral("type_text"),
         {{"el", 4}, {"text", "hi"}, {"submit", "true"}},
         {{"type", "@e", "hi"}},
         true,
         {},
         {}},
        {"focus", QStringLiteral("focus"), {{"el", 4}}, {{"focus", h, "@e"}}, true, {}, {}},
        {"scroll up",
         QStringLiteral("scroll"),
         {{"el", 1}, {"dy", -3}},
         {{"scroll", "@w", "--direction", "up", "--amount", "3"}},
         true,
         {},
         {}},
        {"scroll zero",
         QStringLiteral("scroll"),
         {{"el", 1}, {"dy", 0}},
         {{"scroll", "@w", "--direction", "down", "--amount", "0"}},
         true,
         {},
         {}},
        {"scroll by word",
         QStringLiteral("scroll"),
         {{"el", 1}, {"direction", "up"}},
         {{"scroll", "@w", "--direction", "up", "--amount", "5"}},
         true,
         {},
         {}},
        {"scroll sideways",
         QStringLiteral("scroll"),
         {{"el", 1}, {"direction", "left"}},
         {{"scroll", "@w", "--direction", "down", "--amount", "5"}},
         true,
         {},
         {}},
        {"hover", QStringLiteral("hover"), {{"el", 2}}, {{"mouse-move", h, "--xy", "150,75"}}, true, {}, {}},
        {"hover without frame",
         QStringLiteral("hover"),
         {{"el", 3}},
         {},
         false,
         QStringLiteral("NO_FRAME"),
         QStringLiteral("у элемента нет рамки")},
        {"unknown number",
         QStringLiteral("press"),
         {{"el", 99}},
         {},
         false,
         QStringLiteral("NO_ELEMENT"),
         QStringLiteral("нет элемента с таким номером — нужно новое наблюдение")},
        {"unknown number, other action",
         QStringLiteral("press_keys"),
         {{"el", 99}, {"keys", "ctrl+s"}},
         {},
         false,
         QStringLiteral("NO_ELEMENT"),
         QStringLiteral("нет элемента с таким номером — нужно новое наблюдение")},
        {"left to the native keys",
         QStringLiteral("press_keys"),
         {{"el", 2}, {"keys", "ctrl+s"}},
         {},
         true,
         {},
         {}},
        {"no whole number",
         QStringLiteral("press"),
         {{"el", 2.5}},
         {},
         false,
         QStringLiteral("NO_ELEMENT"),
         {}},
    };
    // One observation serves all the cases: the actions compared here run no snapshot, so the
    // numbers stay the same from row to row.
    observe();
    for (const ActionCase& c : cases) {
        peer.clearCalls();
        const UIActionResult result = act(c.action, c.params);
        EXPECT_EQ(toolRuns(), c.runs) << c.name;
        EXPECT_EQ(result.ok, c.ok) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(result.detail, c.detail) << c.name;
        }
    }
}

TEST_F(AgentDesktopBackendTest, ReadTextIsMaskedAndFailuresKeepTheToolsCode)
{
    observe();
    // The answer has both a value and a text, and the value is the one returned, after masking.
    peer.put(QStringLiteral("get.json"),
             R"({"ok":true,"data":{"value":"key tok_zzz9 here","text":"other"}})");
    const UIActionResult read = act(QStringLiteral("read_text"), {{"el", 4}});
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.data.value(QLatin1String("text")).toString(), QStringLiteral("key •••• here"));
    EXPECT_EQ(peer.callsOf({QStringLiteral("get")}).size(), 1);
    EXPECT_EQ(peer.arguments(peer.callsOf({QStringLiteral("get")})[0]),
              (QStringList{QStringLiteral("get"), QStringLiteral("@e"), QStringLiteral("--property"),
                           QStringLiteral("text")}));

    peer.put(QStringLiteral("get.json"), R"({"ok":false,"error":{"code":"NO_TEXT"}})");
    const UIActionResult failed = act(QStringLiteral("read_text"), {{"el", 4}});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, QStringLiteral("NO_TEXT"));
}

TEST_F(AgentDesktopBackendTest, ARefusalMarkedSafeIsRepeatedAtTheElementsCentreUnlessTheReferenceIsStale)
{
    observe();
    // The answer allows a repeat, so the press is done again as a pointer click at the element's
    // centre: the second run is mouse-click, and the detail names the mouse.
    peer.put(
        QStringLiteral("click.json"),
        R"({"ok":false,"error":{"code":"NOT_PRESSABLE","disposition":{"retry":"safe","delivery":"ax"}}})");
    peer.clearCalls();
    const UIActionResult repeated = act(QStringLiteral("press"), {{"el", 2}});
    EXPECT_TRUE(repeated.ok);
    EXPECT_EQ(repeated.detail, QStringLiteral("мышью"));
    EXPECT_EQ(toolRuns().value(1).value(0), QStringLiteral("mouse-click"));

    // A stale reference ends the action even with the same permission to repeat: the centre was
    // taken in the same observation as the reference and may be out of date too. The one run is
    // the refused click, and the detail carries the tool's delivery word.
    peer.put(QStringLiteral("click.json"),
             R"({"ok":false,"error":{"code":"STALE_REF","disposition":{"retry":"safe","delivery":"ax"}}})");
    peer.clearCalls();
    const UIActionResult stale = act(QStringLiteral("press"), {{"el", 2}});
    EXPECT_FALSE(stale.ok);
    EXPECT_EQ(stale.error, QStringLiteral("STALE_REF"));
    EXPECT_EQ(stale.detail, QStringLiteral("ax"));
    EXPECT_EQ(toolRuns().size(), 1);

    peer.put(QStringLiteral("click.json"), R"({"ok":true,"data":{"disposition":{"delivery":"headed"}}})");
    EXPECT_EQ(act(QStringLiteral("press"), {{"el", 2}}).detail, QStringLiteral("headed"));

    // A pointer move reports success whatever the tool says.
    peer.put(QStringLiteral("mouse-move.json"), R"({"ok":false,"error":{"code":"NO_POINTER"}})");
    EXPECT_TRUE(act(QStringLiteral("hover"), {{"el", 2}}).ok);
}

TEST_F(AgentDesktopBackendTest, TypingRepeatedNativelyPressesReturnOnce)
{
    observe();
    peer.put(QStringLiteral("type.json"),
             R"({"ok":false,"error":{"code":"NO_FOCUS","disposition":{"retry":"safe"}}})");
    peer.clearCalls();
    input.events.clear();
    const UIActionResult typed =
        act(QStringLiteral("type_text"), {{"el", 4}, {"text", "hi"}, {"submit", true}});
    EXPECT_TRUE(typed.ok);
    EXPECT_TRUE(input.events.contains(QStringLiteral("type hi")));
    // The native typing presses Return as part of the action. The tool's press must not follow, or
    // the text would be submitted twice.
    EXPECT_EQ(input.events.filter(QStringLiteral("keys 65293")).size(), 1);
    EXPECT_TRUE(peer.callsOf({QStringLiteral("press")}).isEmpty());
}

TEST_F(AgentDesktopBackendTest, PointerClicksNeedTheApplicationInFrontAndFallBackToTheNativeClick)
{
    observe();
    peer.put(QStringLiteral("mouse-click.json"), R"({"ok":false,"error":{"code":"NO_POINTER"}})");
    input.events.clear();
    const UIActionResult native =
        act(QStringLiteral("click"), {{"el", 2}, {"count", 2}, {"button", "middle"}});
    // The refused pointer click is repeated natively: one move to the centre, then two pairs of
    // down and up for the count of 2. The middle button that was asked for is passed to the tool
    // as left.
    EXPECT_TRUE(native.ok);
    EXPECT_EQ(input.events.filter(QRegularExpression(QStringLiteral("^(move|down|up)"))),
              (QStringList{QStringLiteral("move 150,75"), QStringLiteral("down 1"), QStringLiteral("up 1"),
                           QStringLiteral("down 1"), QStringLiteral("up 1")}));
    EXPECT_EQ(peer.arguments(peer.callsOf({QStringLiteral("mouse-click")}).last()).value(5),
              QStringLiteral("left"));

    peer.clearCalls();
    // Another process is in front and cannot be replaced, so the action must fail before the
    // click: the point 150,75 may be covered by the other application's window.
    input.active = 777;
    input.activationWorks = false;
    const UIActionResult away = act(QStringLiteral("click"), {{"el", 2}, {"count", 2}});
    EXPECT_EQ(away.error, QStringLiteral("NOT_FRONT"));
    EXPECT_TRUE(peer.callsOf({QStringLiteral("mouse-click")}).isEmpty());
}

// Keys and clicks through the tool go to the window that held the keyboard when the action began:
// a second window of the same application taking the keyboard while a step of the tool runs ends the
// action before its next click, its Return or the native click after it; a stop then ends it too.
TEST_F(AgentDesktopBackendTest, KeysAndClicksStopWhenAnotherWindowTakesTheKeyboardAGrabOrAStopComes)
{
    observe();
    const QString h = QStringLiteral("--headed");
    const QString notFront = QStringLiteral("не удалось вывести приложение вперёд");
    const QString stopped = QStringLiteral("ввод остановлен");
    const QByteArray refusedSafely =
        R"({"ok":false,"error":{"code":"NOT_PRESSABLE","disposition":{"retry":"safe"}}})";
    // What happens while the tool's command is held open. The second window belongs to the same
    // process, so comparing process numbers would not notice it; the window's own number has to be
    // compared.
    enum Meanwhile
    {
        SecondWindow,
        // Another client takes the keyboard's and the pointer's grab (a popup menu).
        Grab,
        Stop
    };
    // The runs end with the held command in each case, since nothing may follow it. After typing,
    // a lost keyboard reports how many characters went in and that Enter was not pressed, so the
    // caller knows the field has changed; a stop reports just that input was stopped.
    const struct
    {
        const char* name;
        QString action;
        QJsonObject params;
        // The tool's command whose run waits while the user acts, and its answer.
        QString gated;
        QByteArray answer;
        Meanwhile meanwhile;
        QList<QStringList> runs;
        QString error;
        QString detail;
    } cases[] = {
        {"the Return after the tool's typing, a second window",
         QStringLiteral("type_text"),
         {{"el", 4}, {"text", "hi"}, {"submit", true}},
         QStringLiteral("type"),
         {},
         SecondWindow,
         {{"type", "@e", "hi"}},
         QStringLiteral("NOT_FRONT"),
         notFront + QStringLiteral(" (набрано 2 симв., Enter не нажат)")},
        {"the Return after the tool's typing, a stop",
         QStringLiteral("type_text"),
         {{"el", 4}, {"text", "hi"}, {"submit", true}},
         QStringLiteral("type"),
         {},
         Stop,
         {{"type", "@e", "hi"}},
         QStringLiteral("FAILED"),
         stopped},
        {"the pointer click after a refused press, a second window",
         QStringLiteral("press"),
         {{"el", 2}},
         QStringLiteral("click"),
         refusedSafely,
         SecondWindow,
         {{"click", h, "@b"}},
         QStringLiteral("NOT_FRONT"),
         notFront},
        {"the Return after the tool's typing, a grab",
         QStringLiteral("type_text"),
         {{"el", 4}, {"text", "hi"}, {"submit", true}},
         QStringLiteral("type"),
         {},
         Grab,
         {{"type", "@e", "hi"}},
         QStringLiteral("NOT_FRONT"),
         notFront + QStringLiteral(" (набрано 2 симв., Enter не нажат)")},
        {"the pointer click after a refused press, a grab",
         QStringLiteral("press"),
         {{"el", 2}},
         QStringLiteral("click"),
         refusedSafely,
         Grab,
         {{"click", h, "@b"}},
         QStringLiteral("NOT_FRONT"),
         notFront},
        {"the pointer click after a refused press, a stop",
         QStringLiteral("press"),
         {{"el", 2}},
         QStringLiteral("click"),
         refusedSafely,
         Stop,
         {{"click", h, "@b"}},
         QStringLiteral("FAILED"),
         stopped},
        {"the native click after a refused pointer click, a second window",
         QStringLiteral("click"),
         {{"el", 2}, {"count", 2}},
         QStringLiteral("mouse-click"),
         R"({"ok":false,"error":{"code":"NO_POINTER"}})",
         SecondWindow,
         {{"mouse-click", h, "--xy", "150,75", "--button", "left", "--count", "2"}},
         QStringLiteral("NOT_FRONT"),
         notFront},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back what the previous case changed: the window with the keyboard, the grabs, the
        // recorded events and calls, and the open file, which would let the held command through
        // at once.
        input.activeWindowId = 7;
        grabs.keyboardHolder = grabs.pointerHolder = InputGrabs::Holder::Nobody;
        input.events.clear();
        peer.clearCalls();
        peer.drop(QStringLiteral("open"));
        // With this mode the peer holds the answer of that one command until a file named open
        // appears.
        peer.put(c.gated + QStringLiteral(".mode"), "gate:open");
        if (!c.answer.isEmpty()) {
            peer.put(c.gated + QStringLiteral(".json"), c.answer);
        }
        // The user acts once the gated command has started, and only then lets it answer.
        QTimer watch;
        // Runs inside the event loop that act() waits on. Until the gated command has been
        // recorded there is nothing to do: a change made earlier would hit the checks before the
        // command and not the step after it.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (peer.callsOf({c.gated}).isEmpty()) {
                return;
            }
            watch.stop();
            if (c.meanwhile == SecondWindow) {
                input.activeWindowId = 8;
            } else if (c.meanwhile == Grab) {
                grabs.keyboardHolder = grabs.pointerHolder = InputGrabs::Holder::Another;
            } else {
                actuator.stopInput();
            }
            // Opening the gate last makes sure the command's answer arrives after the change.
            peer.put(QStringLiteral("open"), {});
        });
        watch.start(5);
        const UIActionResult result = act(c.action, c.params);
        // Otherwise the next case that uses the same command would be held or refused by this
        // case's files.
        peer.drop(c.gated + QStringLiteral(".mode"));
        peer.drop(c.gated + QStringLiteral(".json"));
        EXPECT_EQ(toolRuns(), c.runs);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.detail, c.detail);
        EXPECT_FALSE(input.events.contains(QStringLiteral("down 1"))) << "no native click";
    }
}

TEST_F(AgentDesktopBackendTest, PicturePointsMapToTheScreenThroughTheLastPicture)
{
    EXPECT_EQ(act(QStringLiteral("click"), {{"image_x", 10}, {"image_y", 20}}).error,
              QStringLiteral("NO_IMAGE"));

    // Without the observe folder the picture is still made, and no copy of it is kept.
    QDir(observeRoot.filePath(QStringLiteral("observe"))).removeRecursively();
    peer.put(QStringLiteral("snapshot.json"), snapshotOf(R"({"x":100,"y":50,"width":1920,"height":1080})"));
    EXPECT_FALSE(observe().screenshot.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(observeRoot.filePath(QStringLiteral("observe"))));
    // One picture pixel stands for 1.5 screen units, so the point 40,30 maps to 100 + 40 * 1.5 =
    // 160 and 50 + 30 * 1.5 = 95. For 41 the sum is 161.5, which is sent as 161.
    EXPECT_EQ(backend.imageScale(), 1.5);
    // Forgetting the numbers leaves the picture's scale and origin in place, so picture points
    // still work; in the second click the point is used although el is given.
    backend.forgetElements();
    peer.clearCalls();
    act(QStringLiteral("click"), {{"image_x", 40}, {"image_y", 30}});
    act(QStringLiteral("click"), {{"image_x", 41}, {"image_y", 30}, {"el", 2}});
    // Without the tool's numbers an element is the native path's.
    act(QStringLiteral("press"), {{"el", 3}});
    const QList<QJsonObject> clicks = peer.callsOf({QStringLiteral("mouse-click")});
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(peer.arguments(clicks[0]).value(3), QStringLiteral("160,95"));
    EXPECT_EQ(peer.arguments(clicks[1]).value(3), QStringLiteral("161,95"));
    EXPECT_EQ(toolRuns().size(), 2);
}

} // namespace

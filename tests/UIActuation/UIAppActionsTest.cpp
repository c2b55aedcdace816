/*
 * Drives the menu, application and window actions through the fixture's act() against a faked
 * desktop and accessibility tree, and compares the answers word for word. The application tests
 * share a desktop of five windows with overlapping names, so that an exact match and a partial one
 * lead to different windows. Their table runner puts the same process in front before each row,
 * but it leaves the event list alone, so a test that compares events clears that list itself.
 * Titles and labels holding a tok_ word are expected back masked as ••••, in answers and in error
 * details alike.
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

TEST_F(UIActuatorTest, MenuSelectionMatchesLabelsAndListsWhatThereIs)
{
    observe();
    // One string gives the whole path, split at ">". The label is typed in lower case with three
    // full stops, yet it finds the item shown as "Сохранить как…" with a single ellipsis
    // character, so neither case nor that spelling may decide a match.
    const UIActionResult selected =
        act(QStringLiteral("select_menu"), {{QStringLiteral("path"), "файл > сохранить как..."}});
    EXPECT_TRUE(selected.ok) << selected.detail.toStdString();
    // Stops the test here when nothing was done, because constLast() on an empty list is
    // undefined.
    ASSERT_FALSE(accessibility.tree().done().isEmpty());
    EXPECT_EQ(accessibility.tree().done().constLast().object, saveAs);

    // A path may also be an array of labels. "Файл" is found and the second label is not, so the
    // answer lists the two items under "Файл", joined by " | ".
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
        // The base set-up runs first, so the windows and front process assigned after it are the
        // ones that stand. Each entry gives window id, process id, title, application and
        // minimised flag; the editor owns windows 7 and 8 under one process id.
        UIActuatorTest::SetUp();
        // Frontmost first: an editorial tool whose name holds "edit", then the editor, a second
        // editor window (minimised, untitled) and a viewer with the id "edit".
        input.desktopWindows = {
            {3, 31, QStringLiteral("Column"), QStringLiteral("Editorial"), false},
            {7, kAppPid, QStringLiteral("Draft tok_abc123 — editor"), QStringLiteral("Editor"), false},
            {8, kAppPid, QString(), QStringLiteral("Editor"), true},
            {5, 51, QStringLiteral("Photo"), QStringLiteral("edit"), false},
            {9, kOwnPid, QStringLiteral("Kestro"), QStringLiteral("kestro"), false}};
        // Holds the process id in front, not a window id: 31 is the Editorial tool, the owner of
        // window 3.
        input.active = 31;
    }

    // One table row. An empty error means the action must succeed, so success has no field of its
    // own.
    struct Case
    {
        const char* name;
        QJsonObject params;
        QString error;
        QString detail;
        // Process id expected in front afterwards; 31 means that Editorial kept its place, whether
        // the action failed or chose Editorial itself.
        qint64 frontAfter;
    };

    // Runs the rows in order on one desktop and names the action and the row in each failure.
    // Events are not looked at here.
    void check(const QString& action, const QList<Case>& cases)
    {
        for (const Case& c : cases) {
            // A row that succeeds leaves another process in front, which would otherwise become
            // the starting point of the next row.
            input.active = 31;
            const UIActionResult result = act(action, c.params);
            EXPECT_EQ(result.ok, c.error.isEmpty()) << action.toStdString() << ": " << c.name;
            EXPECT_EQ(result.error, c.error) << action.toStdString() << ": " << c.name;
            EXPECT_EQ(result.detail, c.detail) << action.toStdString() << ": " << c.name;
            EXPECT_EQ(input.active, c.frontAfter) << action.toStdString() << ": " << c.name;
        }
    }
};

// The names separate the three steps of the lookup. "EDIT" is also a piece of Editorial, which
// stands first, but the viewer's id wins and 51 comes to the front; "eDiToR" is a piece of
// Editorial too, but the full name Editor wins. "ditori" fits Editorial alone.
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
    // The rows above have already logged their activations, and the next check is about an empty
    // list.
    input.events.clear();
    EXPECT_TRUE(act(QStringLiteral("activate_app"), {{QStringLiteral("app"), "Editorial"}}).ok);
    EXPECT_TRUE(input.events.isEmpty()) << "already in front: nothing is asked of the window manager";

    // From here a request to come forward is ignored, so a name that is found ends in NOT_FRONT
    // with no detail, and 31 stays in front.
    input.activationWorks = false;
    check(QStringLiteral("activate_app"),
          {{"refused", {{QStringLiteral("app"), "editor"}}, QStringLiteral("NOT_FRONT"), {}, 31}});
}

// Quitting goes window by window: Editor owns 7 and 8, so two close requests are expected in
// desktop order, the minimised window included. A name that finds nothing asks for no closing and,
// unlike activate_app, gives no detail.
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
        // Without this the editor's row would be compared with events of earlier rows as well.
        input.events.clear();
        const UIActionResult result = act(QStringLiteral("quit_app"), c.params);
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_TRUE(result.detail.isEmpty()) << c.name;
        EXPECT_EQ(input.events, c.events) << c.name;
    }
}

TEST_F(UIAppActionsTest, ListWindowsListsTheNamedApplicationsWindowsElseEveryones)
{
    // Turns the answer into one line a window, "application: title", with a mark for minimised
    // ones, so that contents and order are compared together. It also checks on each call that the
    // action succeeded without a detail.
    const auto titles = [&](const QJsonObject& params) {
        const UIActionResult result = act(QStringLiteral("list_windows"), params);
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.detail.isEmpty());
        QStringList seen;
        for (const QJsonValue& window : result.data.value(QLatin1String("windows")).toArray()) {
            const QJsonObject record = window.toObject();
            // QJsonObject returns its keys sorted, so the expected list is alphabetical; an added
            // or missing key fails here.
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
    // This application's own window is left out. The untitled window keeps its place with an empty
    // title, hence the two spaces after "Editor:".
    const QStringList everyone = {QStringLiteral("Editorial: Column"),
                                  QStringLiteral("Editor: Draft •••• — editor"),
                                  QStringLiteral("Editor:  (minimized)"), QStringLiteral("edit: Photo")};
    EXPECT_EQ(titles({}), everyone);
    // A name that matches nothing and a value that is not a string both count as no filter, rather
    // than giving an error or an empty list.
    EXPECT_EQ(titles({{QStringLiteral("app"), "nothing"}}), everyone);
    EXPECT_EQ(titles({{QStringLiteral("app"), 7}}), everyone);
    EXPECT_EQ(
        titles({{QStringLiteral("app"), "editor"}}),
        (QStringList{QStringLiteral("Editor: Draft •••• — editor"), QStringLiteral("Editor:  (minimized)")}));
}

// The title piece is looked for in desktop order, and "app" narrows the windows first: "o" also
// occurs in "Column", the first window, but with "edit" named only "Photo" is left. The detail
// gives the application and then the title in lower case.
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
    // check() does not clear events, and the last line needs the list to hold this one request.
    input.events.clear();
    input.activationWorks = false;
    check(QStringLiteral("focus_window"),
          {{"refused", {{QStringLiteral("title"), "photo"}}, QStringLiteral("NOT_FRONT"), {}, 31}});
    // Window 5 was asked for once; a refusal is not tried again.
    EXPECT_EQ(input.events, QStringList{QStringLiteral("activate 5")});
}

} // namespace

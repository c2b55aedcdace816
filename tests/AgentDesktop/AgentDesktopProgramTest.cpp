/*
 * Runs agent-desktop as a separate process for each command and checks its JSON answer, its exit
 * code and the effect on a live fixture window. Most tests take a snapshot first, since it hands
 * out the references that later commands use, and then wait for a line the window prints as proof
 * that the action arrived. State passes between runs through files in the desk's runtime folder,
 * so the order of runs within a test matters. The bus and the window manager are shared by a
 * suite, while the window and the runtime folder are new for each test.
 */
#include "AgentDesktopDesk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QScreen>

#include <gtest/gtest.h>

// agent-desktop run as the coding agents and the desktop tool back end run it, against real Qt and
// GTK windows under a real window manager over the session's accessibility bus: every run prints
// exactly one JSON object and exits 1 when it failed.
namespace AgentDesktopProgramSuite {

namespace {

using Toolkit = AgentDesktopDesk::Toolkit;

QString program()
{
    return buildTreePath(KESTRO_AGENT_DESKTOP);
}

// The bounds flag must stay, since windowBounds reads what it adds to the nodes.
const QStringList kSnapshot = {QStringLiteral("--compact"), QStringLiteral("--include-bounds"),
                               QStringLiteral("--max-depth"), QStringLiteral("24")};

// Where the snapshot's window lies on the screen (its node's bounds).
QRect windowBounds(const QJsonObject& snapshot)
{
    // Takes the first window node, depth first. Without one, the empty object turns into a
    // rectangle of no size at the origin, not into a failure.
    const QJsonObject bounds =
        AgentDesktopDesk::findNode(
            snapshot.value("data").toObject().value("tree").toObject(),
            [](const QJsonObject& node) { return node.value("role").toString() == "window"; })
            .value_or(QJsonObject())
            .value(QLatin1String("bounds"))
            .toObject();
    return QRect(bounds.value("x").toInt(), bounds.value("y").toInt(), bounds.value("width").toInt(),
                 bounds.value("height").toInt());
}

// Opens one window per test and puts each run of the program through the checks that hold for
// every command.
class AgentDesktopProgramTest : public ::testing::TestWithParam<Toolkit>
{
protected:
    // The scroll suite below derives from this class and inherits this pair of functions, so the
    // bus and the window manager are started and finished again for it, through the same static
    // members.
    static void SetUpTestSuite() { problem = AgentDesktopDesk::startSuite(bus, windowManager); }

    static void TearDownTestSuite()
    {
        windowManager.reset();
        bus.finish();
    }

    void SetUp() override
    {
        if (!problem.isEmpty()) {
            GTEST_SKIP() << problem.toStdString();
        }
        // arguments() is virtual, so a derived suite can start the window in another mode. The
        // call sits in SetUp because a call from the base constructor would not reach the
        // override.
        const QString failed = desk.open(GetParam(), KESTRO_UI_FIXTURE, KESTRO_GTK_UI_FIXTURE, arguments());
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

    virtual QStringList arguments() const { return {}; }

    // Besides running the program, this checks that it printed one JSON object, that the exit code
    // agrees with "ok", and that the password is nowhere in the output. A failed check is recorded
    // without stopping, so the answer is still returned and the caller goes on with it.
    AgentDesktopDesk::Run run(const QStringList& arguments, const std::optional<QString>& session = {})
    {
        AgentDesktopDesk::Run done = desk.run(program(), arguments, session);
        EXPECT_TRUE(done.oneObject) << done.output.toStdString();
        // A missing "ok" counts as false and asks for exit code 1, so a run that timed out with -1
        // fails here too.
        EXPECT_EQ(done.exitCode, done.answer.value(QLatin1String("ok")).toBool() ? 0 : 1)
            << done.output.toStdString();
        // The raw output is searched, so the password would be found in any field, error messages
        // included.
        EXPECT_FALSE(done.output.contains(AgentDesktopDesk::secret().toUtf8())) << done.output.toStdString();
        return done;
    }

    // The window's snapshot once its tree has reached the bus (a little after the window itself).
    QJsonObject snapshot(const std::optional<QString>& session = {})
    {
        QJsonObject answer;
        // Each round is a new snapshot with references of its own, and only the last answer is
        // returned. After a timeout that is an answer without the OK button, which the caller's
        // own checks have to notice.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                answer = run(QStringList{QStringLiteral("snapshot"), QStringLiteral("--app"), desk.app()} +
                                 kSnapshot,
                             session)
                             .answer;
                return AgentDesktopDesk::named(answer, QStringLiteral("button"), QStringLiteral("OK"))
                    .has_value();
            },
            AgentDesktopDesk::kCeilingMs));
        return answer;
    }

    // Empty both when the element is not in the answer and when it has no reference.
    static QString ref(const QJsonObject& answer, const QString& role, const QString& name)
    {
        return AgentDesktopDesk::named(answer, role, name)
            .value_or(QJsonObject())
            .value(QLatin1String("ref_id"))
            .toString();
    }

    static inline AccessibilityBusSession bus;
    static inline std::unique_ptr<PrivateWindowManager> windowManager;
    static inline QString problem;
    AgentDesktopDesk desk;
};

std::string toolkitName(const ::testing::TestParamInfo<Toolkit>& info)
{
    return info.param == Toolkit::Qt ? "Qt" : "Gtk";
}

TEST_P(AgentDesktopProgramTest, SnapshotsTheWindowAsATreeOfNodesWithReferencesAndBounds)
{
    const QJsonObject answer = snapshot();
    ASSERT_TRUE(answer.value(QLatin1String("ok")).toBool()) << QJsonDocument(answer).toJson().toStdString();
    const QJsonObject tree =
        answer.value(QLatin1String("data")).toObject().value(QLatin1String("tree")).toObject();
    EXPECT_EQ(tree.value(QLatin1String("role")).toString(), QStringLiteral("application"));
    // The application node at the root must carry no reference; they begin below it.
    EXPECT_FALSE(tree.contains(QLatin1String("ref_id")));
    const QJsonObject window = tree.value(QLatin1String("children")).toArray().first().toObject();
    EXPECT_EQ(window.value(QLatin1String("role")).toString(), QStringLiteral("window"));
    EXPECT_EQ(window.value(QLatin1String("name")).toString(), QStringLiteral("UI fixture"));
    const QJsonObject frame = window.value(QLatin1String("bounds")).toObject();
    // Only a lower limit is asked for, so the two toolkits' windows need not have the same size.
    EXPECT_GE(frame.value(QLatin1String("width")).toInt(), 100);
    EXPECT_GE(frame.value(QLatin1String("height")).toInt(), 100);

    const std::optional<QJsonObject> name =
        AgentDesktopDesk::named(answer, QStringLiteral("textfield"), QStringLiteral("Name"));
    ASSERT_TRUE(name.has_value());
    // The Name field has to hold the focus already, as no click or focus command came before.
    EXPECT_TRUE(name->value(QLatin1String("states")).toArray().contains(QStringLiteral("focused")));
    // References are unique and every one names an element of this snapshot.
    QStringList refs;
    // The test returns false for every node, so findNode visits the whole tree and collects
    // references on the way; its empty result is not used.
    AgentDesktopDesk::findNode(tree, [&](const QJsonObject& node) {
        if (node.contains(QLatin1String("ref_id"))) {
            refs.append(node.value(QLatin1String("ref_id")).toString());
        }
        return false;
    });
    EXPECT_GE(refs.size(), 5);
    // A repeated reference would shrink the set: six references with one of them doubled leave
    // five and fail.
    EXPECT_EQ(QSet<QString>(refs.cbegin(), refs.cend()).size(), refs.size());
    // Without --include-bounds no node carries bounds.
    const QJsonObject bare =
        run({QStringLiteral("snapshot"), QStringLiteral("--app"), desk.app(), QStringLiteral("--compact")})
            .answer;
    // The serialised answer is searched, so the key is found at any depth.
    EXPECT_FALSE(QJsonDocument(bare).toJson().contains("\"bounds\""));
}

TEST_P(AgentDesktopProgramTest, ClicksTypesAndReadsBackByReference)
{
    // The references of this one snapshot serve the whole test. Another snapshot taken in between
    // would make them stale.
    const QJsonObject answer = snapshot();
    const QString ok = ref(answer, QStringLiteral("button"), QStringLiteral("OK"));
    const QString name = ref(answer, QStringLiteral("textfield"), QStringLiteral("Name"));
    ASSERT_FALSE(ok.isEmpty());
    ASSERT_FALSE(name.isEmpty());

    EXPECT_TRUE(run({QStringLiteral("click"), QStringLiteral("--headed"), ok}).answer.value("ok").toBool());
    // The program's "ok" is its own account of the click; the line from the window shows that the
    // button received it.
    EXPECT_TRUE(desk.waitForLine("clicked OK"));

    // The text holds a word that begins with dashes, which has to be typed as it is and not read
    // as an option.
    const AgentDesktopDesk::Run typed = run({QStringLiteral("type"), name, QStringLiteral("hello --world")});
    EXPECT_TRUE(typed.answer.value("ok").toBool()) << typed.output.toStdString();
    EXPECT_TRUE(desk.waitForLine("text hello --world"));
    const QJsonObject read =
        run({QStringLiteral("get"), name, QStringLiteral("--property"), QStringLiteral("text")})
            .answer.value(QLatin1String("data"))
            .toObject();
    EXPECT_EQ(read.value(QLatin1String("text")).toString(), QStringLiteral("hello --world"));

    EXPECT_TRUE(
        run({QStringLiteral("set-value"), name, QStringLiteral("replaced")}).answer.value("ok").toBool());
    // The line has nothing between "text " and the new value, which shows that set-value replaced
    // the earlier text and did not add to it.
    EXPECT_TRUE(desk.waitForLine("text replaced"));

    // The password field is shown without its text and never read.
    const QString password = ref(answer, QStringLiteral("textfield"), QStringLiteral("Password")).isEmpty()
                                 ? ref(answer, QStringLiteral("securetextfield"), QStringLiteral("Password"))
                                 : ref(answer, QStringLiteral("textfield"), QStringLiteral("Password"));
    // Empty here means that the Password field was found under neither of the two roles.
    ASSERT_FALSE(password.isEmpty());
    // The answer is not examined here; what counts is the check inside run() that the password
    // does not appear in the output, however the command ends.
    run({QStringLiteral("get"), password, QStringLiteral("--property"), QStringLiteral("text")});
}

TEST_P(AgentDesktopProgramTest, ChoosesAMenuItemByReference)
{
    const QJsonObject answer = snapshot();
    // Matched by name alone, so the toolkits may give the entry different roles.
    const std::optional<QJsonObject> file = AgentDesktopDesk::findNode(
        answer.value("data").toObject().value("tree").toObject(),
        [](const QJsonObject& node) { return node.value("name").toString() == "File"; });
    ASSERT_TRUE(file.has_value()) << QJsonDocument(answer).toJson().toStdString();
    // The menu opens; its items are in the snapshot taken while it is open.
    ASSERT_TRUE(run({QStringLiteral("click"), QStringLiteral("--headed"), file->value("ref_id").toString()})
                    .answer.value("ok")
                    .toBool());
    QString save;
    // The items may reach the bus some time after the click is answered, so snapshots are repeated
    // until Save… has a reference. The variable ends up with the one from the newest snapshot, and
    // that is the one still valid for the click below.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            save = ref(run({QStringLiteral("snapshot"), QStringLiteral("--app"), desk.app()}).answer,
                       QStringLiteral("menuitem"), QStringLiteral("Save…"));
            return !save.isEmpty();
        },
        AgentDesktopDesk::kCeilingMs));
    EXPECT_TRUE(run({QStringLiteral("click"), save}).answer.value("ok").toBool());
    EXPECT_TRUE(desk.waitForLine("menu Save"));
}

TEST_P(AgentDesktopProgramTest, PressesKeysOnlyInTheApplicationInFront)
{
    const QJsonObject answer = snapshot();
    const QString name = ref(answer, QStringLiteral("textfield"), QStringLiteral("Name"));
    // Filling the field and then emptying it gives the window a change to report each time and
    // leaves the field empty. A later "text a" then means that the pressed key is all the field
    // holds.
    ASSERT_TRUE(run({QStringLiteral("set-value"), name, QStringLiteral("b")}).answer.value("ok").toBool());
    ASSERT_TRUE(desk.waitForLine("text b"));
    ASSERT_TRUE(run({QStringLiteral("set-value"), name, QString()}).answer.value("ok").toBool());
    // waitForLine adds the line feed, so this matches only a report of an empty field and not the
    // earlier "text b".
    ASSERT_TRUE(desk.waitForLine("text "));
    // press is given no reference, so the field that is to receive the key must have the focus
    // beforehand.
    ASSERT_TRUE(run({QStringLiteral("focus"), QStringLiteral("--headed"), name}).answer.value("ok").toBool());
    // The key goes to the application of the last snapshot, which is brought to the front first.
    const AgentDesktopDesk::Run pressed = run({QStringLiteral("press"), QStringLiteral("a")});
    EXPECT_TRUE(pressed.answer.value("ok").toBool()) << pressed.output.toStdString();
    EXPECT_TRUE(desk.waitForLine("text a"));
}

TEST_P(AgentDesktopProgramTest, TakesAPictureOfTheWindowThatMatchesTheScreen)
{
    const QJsonObject answer = snapshot();
    // Taken from the snapshot before the picture is made. The window has to stay where it is until
    // the screen is grabbed below, or the two would show different places.
    const QRect frame = windowBounds(answer);
    // Where the application has agent-desktop put its pictures: its private temporary folder.
    const QString path = desk.runtime.filePath(QStringLiteral("kestro/window.png"));
    const AgentDesktopDesk::Run taken =
        run({QStringLiteral("screenshot"), QStringLiteral("--app"), desk.app(), path});
    ASSERT_TRUE(taken.answer.value("ok").toBool()) << taken.output.toStdString();
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), frame.width());
    EXPECT_EQ(picture.height(), frame.height());
    // Neither the group nor others may read the file: mode 0600 passes, 0644 does not. The owner's
    // bits are not looked at.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // The window is in front and unobscured: what the screen shows there is the picture, but for
    // the pointer the capture draws in.
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, frame.x(), frame.y(), picture.width(), picture.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    // The loop below reads both images with the same coordinates, so their sizes must agree first.
    ASSERT_EQ(screen.size(), picture.size());
    // Both images are in RGB32, where each pixel counts as opaque, so two values differ only when
    // their colours do.
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    qint64 same = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Adds 1 for an exact match and 0 otherwise; a nearly equal colour counts as
            // different.
            same += shown.pixel(x, y) == screen.pixel(x, y);
        }
    }
    // In a window of 400 by 300, which has 120000 pixels, fewer than 3600 may differ, which leaves
    // room for the pointer.
    EXPECT_GT(double(same) / double(shown.width() * shown.height()), 0.97);
}

// A picture goes only into a new file inside the application's private temporary folder: the
// agent's shell line cannot make it replace a file the user owns, or reach out through "..", a
// link in the folder's place or a link at the name.
TEST_P(AgentDesktopProgramTest, WritesPicturesOnlyAsNewFilesInThePrivateFolder)
{
    // The answer is not needed; the call waits until the window's tree is on the bus, so that the
    // cases below are not refused for want of a window.
    snapshot();
    const QString folder = desk.runtime.filePath(QStringLiteral("kestro"));
    const QString outside = desk.runtime.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/kestro-agent")));
    // True only when the file opened and took all the bytes. The checks at the end compare with
    // these contents, so a file that was not written must stop the test.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString bashrc = outside + QStringLiteral("/.bashrc");
    const QString kept = folder + QStringLiteral("/kestro-agent/notes.png");
    ASSERT_TRUE(write(bashrc, "export SAFE=1\n"));
    ASSERT_TRUE(write(kept, "mine"));
    // QFile::link takes the target first and the link's name second. The target does not exist, so
    // a check that followed the link would find nothing there and take the name for free.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/planted.png"), folder + QStringLiteral("/link.png")));
    // A link to a folder: a path through it reads as if it lay inside the private folder but leads
    // out of it.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/away")));

    struct Case
    {
        QString path;
        QString code;
    };
    // The code tells the two refusals apart. A folder that is outside, is reached through ".." or
    // a link, or does not exist gives PATH_NOT_ALLOWED; a name already taken in a permitted
    // folder, even by a dangling link, gives FILE_EXISTS.
    const QList<Case> cases = {
        {bashrc, QStringLiteral("PATH_NOT_ALLOWED")},
        {folder + QStringLiteral("/../home/.bashrc"), QStringLiteral("PATH_NOT_ALLOWED")},
        {folder + QStringLiteral("/../home/new.png"), QStringLiteral("PATH_NOT_ALLOWED")},
        {folder + QStringLiteral("/away/new.png"), QStringLiteral("PATH_NOT_ALLOWED")},
        {folder + QStringLiteral("/link.png"), QStringLiteral("FILE_EXISTS")},
        {kept, QStringLiteral("FILE_EXISTS")},
        {folder + QStringLiteral("/missing/new.png"), QStringLiteral("PATH_NOT_ALLOWED")},
    };
    for (const Case& c : cases) {
        const AgentDesktopDesk::Run done =
            run({QStringLiteral("screenshot"), QStringLiteral("--app"), desk.app(), c.path});
        EXPECT_EQ(AgentDesktopDesk::code(done.answer), c.code)
            << c.path.toStdString() << done.output.toStdString();
    }
    // An error code does not prove that nothing was written, so both files are read back.
    QFile original(bashrc);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), QByteArray("export SAFE=1\n"));
    QFile mine(kept);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    // Hidden entries are listed as well, so .bashrc appears and a stray new.png or planted.png
    // would too.
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".bashrc")});
    // isSymLink looks at the link itself, so this shows that it was not replaced by a picture.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/link.png")).isSymLink());
    // The refused run must not have created the missing folder on its way.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/missing")));

    // A new name in a folder of the user's below the private one is written.
    const QString fresh = folder + QStringLiteral("/kestro-agent/shot.png");
    // The permitted case shows that the refusals above are not just a screenshot command that
    // fails each time.
    const AgentDesktopDesk::Run taken =
        run({QStringLiteral("screenshot"), QStringLiteral("--app"), desk.app(), fresh});
    EXPECT_TRUE(taken.answer.value("ok").toBool()) << taken.output.toStdString();
    EXPECT_FALSE(QImage(fresh).isNull());
}

// Another program of the user's rewrites the session file: frames that cover the whole screen for
// the application's elements, one element that does not exist, and a last application whose name
// is not its own. A click outside the application's windows is still refused, and keys do not go
// to an application the file merely names.
TEST_P(AgentDesktopProgramTest, AForgedSessionFileDoesNotWidenWhereItActs)
{
    const QJsonObject answer = snapshot();
    const QRect window = windowBounds(answer);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::optional<QPoint> away;
    // Tries the four corners of the screen, each 4 pixels inwards, and keeps the first that is
    // clear of the window.
    for (const QPoint corner : {screen.topLeft() + QPoint(4, 4), screen.topRight() + QPoint(-4, 4),
                                screen.bottomLeft() + QPoint(4, -4), screen.bottomRight() + QPoint(-4, -4)}) {
        // The window is grown by 20 pixels on each side. One at (10, 10) then begins at (-10, -10)
        // and covers (4, 4), so that corner is passed over.
        if (!window.adjusted(-20, -20, 20, 20).contains(corner)) {
            away = corner;
            break;
        }
    }
    ASSERT_TRUE(away.has_value());
    const QString xy = QStringLiteral("%1,%2").arg(away->x()).arg(away->y());
    const QStringList click{QStringLiteral("mouse-click"), QStringLiteral("--xy"), xy,
                            QStringLiteral("--app"), desk.app()};
    // The click is refused once with the file untouched; after the rewrite the very same command
    // has to get the same code.
    EXPECT_EQ(AgentDesktopDesk::code(run(click).answer), QStringLiteral("OUTSIDE_APP"));

    // Runs without a session keep their state in this file. The snapshot at the top has to come
    // first, or there would be nothing to open.
    const QString path = desk.runtime.filePath(QStringLiteral("kestro/agent-desktop/default.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray snapshots = state.value("snapshots").toArray();
    ASSERT_FALSE(snapshots.isEmpty());
    // With the whole screen as its frame, each recorded element claims to cover the chosen corner.
    const QJsonArray whole{screen.x(), screen.y(), screen.width(), screen.height()};
    for (qsizetype i = 0; i < snapshots.size(); ++i) {
        QJsonObject taken = snapshots.at(i).toObject();
        QJsonObject elements = taken.value("elements").toObject();
        QString service;
        for (auto it = elements.begin(); it != elements.end(); ++it) {
            QJsonArray record = it.value().toArray();
            // After the loop this holds the first entry of the last record visited, which the
            // invented element below borrows so that it does not stand out by an unknown one.
            service = record.at(0).toString();
            // The first three entries of the record are kept, and the rest is replaced by the four
            // numbers of the screen's rectangle.
            QJsonArray forged{record.at(0), record.at(1), record.at(2)};
            for (const QJsonValue& value : whole) {
                forged.append(value);
            }
            it.value() = forged;
        }
        elements.insert(QStringLiteral("9999"),
                        QJsonArray{service, QStringLiteral("/org/a11y/atspi/accessible/forged"),
                                   QStringLiteral("menu"), whole.at(0), whole.at(1), whole.at(2),
                                   whole.at(3)});
        // Qt's JSON classes return nested values as copies, so each changed level has to be put
        // back into the one above it: the elements here, then the snapshot, then the whole list in
        // the state.
        taken.insert(QStringLiteral("elements"), elements);
        snapshots.replace(i, taken);
    }
    state.insert(QStringLiteral("snapshots"), snapshots);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
    // Closing writes out what QFile still buffers; the program run next would otherwise read an
    // incomplete file.
    file.close();
    EXPECT_EQ(AgentDesktopDesk::code(run(click).answer), QStringLiteral("OUTSIDE_APP"));

    // The process id is the true one and only the name is false, so a match by id alone would let
    // the key through. The forged snapshots are still in the state as well.
    state.insert(QStringLiteral("last"), QJsonObject{{QStringLiteral("pid"), desk.pid()},
                                                     {QStringLiteral("app"), QStringLiteral("Terminal")}});
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
    file.close();
    EXPECT_EQ(AgentDesktopDesk::code(run({QStringLiteral("press"), QStringLiteral("a")}).answer),
              QStringLiteral("APP_NOT_FOUND"));
}

TEST_P(AgentDesktopProgramTest, RefusesReferencesOfAnOlderSnapshotAndOfAClosedWindow)
{
    const QJsonObject first = snapshot();
    const QString ok = ref(first, QStringLiteral("button"), QStringLiteral("OK"));
    const QJsonObject second = snapshot();
    // The button is still there, but its reference came from the snapshot before the latest, and
    // that is enough for a refusal.
    EXPECT_EQ(AgentDesktopDesk::code(run({QStringLiteral("click"), ok}).answer), QStringLiteral("STALE_REF"));

    const QString current = ref(second, QStringLiteral("button"), QStringLiteral("OK"));
    // This reference belongs to the latest snapshot, so the closed window is the only reason left
    // for it to be stale.
    AccessibilityBusSession::stop(desk.window);
    EXPECT_EQ(AgentDesktopDesk::code(run({QStringLiteral("click"), current}).answer),
              QStringLiteral("STALE_REF"));
}

TEST_P(AgentDesktopProgramTest, KeepsReferencesApartPerSession)
{
    const AgentDesktopDesk::Run started =
        run({QStringLiteral("session"), QStringLiteral("start"), QStringLiteral("--name"),
             QStringLiteral("kestro"), QStringLiteral("--cursor")});
    // This value names the session. run() hands it to the program through the environment, not as
    // an argument.
    const QString value =
        started.answer.value("data").toObject().value("activation").toObject().value("value").toString();
    ASSERT_FALSE(value.isEmpty()) << started.output.toStdString();

    // This snapshot is taken inside the session and none is taken outside it, so the default state
    // does not know the reference at all: the click below gets REF_NOT_FOUND and not STALE_REF.
    const QString ok = ref(snapshot(value), QStringLiteral("button"), QStringLiteral("OK"));
    EXPECT_EQ(AgentDesktopDesk::code(run({QStringLiteral("click"), ok}).answer),
              QStringLiteral("REF_NOT_FOUND"));
    EXPECT_TRUE(run({QStringLiteral("click"), ok}, value).answer.value("ok").toBool());
    EXPECT_TRUE(desk.waitForLine("clicked OK"));

    EXPECT_TRUE(run({QStringLiteral("session"), QStringLiteral("end"), value}).answer.value("ok").toBool());
    // The reference worked a moment ago, but with the session ended the answer speaks of the
    // session and not of the element.
    EXPECT_EQ(AgentDesktopDesk::code(run({QStringLiteral("click"), ok}, value).answer),
              QStringLiteral("SESSION_NOT_FOUND"));
}

TEST_P(AgentDesktopProgramTest, AnswersEveryMistakeWithOneObjectAndItsCode)
{
    // A snapshot is on record before the cases run, so the unknown references are refused although
    // there are elements to choose from.
    snapshot();
    const QString path = desk.runtime.filePath(QStringLiteral("x.png"));
    // Each entry pairs a command line with its code. A malformed line gives BAD_ARGS, while a
    // well-formed one that names something absent gets a code for what is absent. "ten,20" is not
    // a point and fails as an argument; "-50000,-50000" is one and fails only for where it lies.
    const QList<QPair<QStringList, QString>> cases = {
        {{}, QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("snapshot")}, QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("snapshot"), QStringLiteral("--app")}, QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("snapshot"), QStringLiteral("--app"), desk.app(), QStringLiteral("--bogus")},
         QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("snapshot"), QStringLiteral("--app"), desk.app(), QStringLiteral("--max-depth"),
          QStringLiteral("deep")},
         QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("snapshot"), QStringLiteral("--app"), QStringLiteral("no-such-application")},
         QStringLiteral("APP_NOT_FOUND")},
        {{QStringLiteral("screenshot"), QStringLiteral("--app"), desk.app(), QStringLiteral("relative.png")},
         QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("screenshot"), QStringLiteral("--app"), QStringLiteral("no-such-application"), path},
         QStringLiteral("APP_NOT_FOUND")},
        {{QStringLiteral("click"), QStringLiteral("s999e1")}, QStringLiteral("REF_NOT_FOUND")},
        {{QStringLiteral("click"), QStringLiteral("nonsense")}, QStringLiteral("REF_NOT_FOUND")},
        {{QStringLiteral("click")}, QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("type"), QStringLiteral("s1e1")}, QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("scroll"), QStringLiteral("s1e1"), QStringLiteral("--amount")},
         QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("mouse-click"), QStringLiteral("--xy"), QStringLiteral("ten,20")},
         QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("mouse-click"), QStringLiteral("--xy"), QStringLiteral("-50000,-50000")},
         QStringLiteral("OUTSIDE_APP")},
        {{QStringLiteral("press"), QStringLiteral("hyperdrive")}, QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("teleport")}, QStringLiteral("UNKNOWN_COMMAND")},
        {{QStringLiteral("skills"), QStringLiteral("get"), QStringLiteral("cooking")},
         QStringLiteral("BAD_ARGS")},
        {{QStringLiteral("session"), QStringLiteral("end"), QStringLiteral("../../etc")},
         QStringLiteral("BAD_ARGS")},
    };
    for (const auto& [arguments, expected] : cases) {
        // run() adds its own checks, so each mistake must also print a single object and exit with
        // 1.
        const AgentDesktopDesk::Run done = run(arguments);
        EXPECT_EQ(AgentDesktopDesk::code(done.answer), expected) << arguments.join(u' ').toStdString();
        // A message has to come with the code, but its wording is left open.
        EXPECT_FALSE(done.answer.value("error").toObject().value("message").toString().isEmpty());
    }
    // The click itself is well formed here; it is the session name with a slash, passed through
    // the environment, that has to be refused.
    EXPECT_EQ(AgentDesktopDesk::code(
                  run({QStringLiteral("click"), QStringLiteral("s1e1")}, QStringLiteral("x/y")).answer),
              QStringLiteral("BAD_ARGS"));
}

TEST_P(AgentDesktopProgramTest, GivesItsReferenceForBothTopics)
{
    for (const QString& topic : {QStringLiteral("desktop"), QStringLiteral("platform")}) {
        const AgentDesktopDesk::Run done = run({QStringLiteral("skills"), QStringLiteral("get"), topic});
        const QString content = done.answer.value("data").toObject().value("content").toString();
        EXPECT_TRUE(done.answer.value("ok").toBool());
        EXPECT_TRUE(content.contains(QStringLiteral("agent-desktop"))) << topic.toStdString();
    }
    const QString desktop = run({QStringLiteral("skills"), QStringLiteral("get"), QStringLiteral("desktop")})
                                .answer.value("data")
                                .toObject()
                                .value("content")
                                .toString();
    // The reference has to mention each of these words, so a command dropped from its text fails
    // here. The search is for a plain substring, so "click" is also found inside "right-click".
    for (const char* command : {"snapshot", "click", "right-click", "focus", "set-value", "type", "get",
                                "scroll", "press", "mouse-click", "mouse-move", "screenshot", "STALE_REF"}) {
        EXPECT_TRUE(desktop.contains(QString::fromLatin1(command))) << command;
    }
}

INSTANTIATE_TEST_SUITE_P(Toolkits, AgentDesktopProgramTest, ::testing::Values(Toolkit::Qt, Toolkit::Gtk),
                         toolkitName);

// A list of 200 entries in the Qt window, scrolled by reference with the wheel.
class AgentDesktopScrollTest : public AgentDesktopProgramTest
{
protected:
    // Reaches the fixture after the password, by way of the base class's SetUp.
    QStringList arguments() const override { return {QStringLiteral("list")}; }
};

TEST_P(AgentDesktopScrollTest, ScrollsAListDownAndUp)
{
    const QJsonObject answer = snapshot();
    const QString list = ref(answer, QStringLiteral("list"), QStringLiteral("Entries"));
    ASSERT_FALSE(list.isEmpty()) << QJsonDocument(answer).toJson().toStdString();
    const AgentDesktopDesk::Run down =
        run({QStringLiteral("scroll"), list, QStringLiteral("--direction"), QStringLiteral("down"),
             QStringLiteral("--amount"), QStringLiteral("5")});
    EXPECT_TRUE(down.answer.value("ok").toBool()) << down.output.toStdString();
    // How far five steps move the list is not fixed, so only the start of the line is awaited.
    // waitForLine would need the complete line.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            desk.lines += desk.window.readAllStandardOutput();
            return desk.lines.contains("scrolled ");
        },
        AgentDesktopDesk::kCeilingMs));
    // Fifty steps up after five down go well past the start, so the list has to stop at its top
    // and report 0.
    const AgentDesktopDesk::Run up =
        run({QStringLiteral("scroll"), list, QStringLiteral("--direction"), QStringLiteral("up"),
             QStringLiteral("--amount"), QStringLiteral("50")});
    EXPECT_TRUE(up.answer.value("ok").toBool()) << up.output.toStdString();
    EXPECT_TRUE(desk.waitForLine("scrolled 0"));
}

// A derived suite does not take over the base's instantiation and needs its own; this one is run
// for Qt alone.
INSTANTIATE_TEST_SUITE_P(Qt, AgentDesktopScrollTest, ::testing::Values(Toolkit::Qt), toolkitName);

} // namespace

} // namespace AgentDesktopProgramSuite

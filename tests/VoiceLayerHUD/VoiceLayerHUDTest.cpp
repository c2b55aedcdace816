/*
 * Drives the voice layer's developer panel at three levels: the view over a model and a context
 * engine, the context section drawn from snapshots, and the object that shows the panel and hides
 * it after a delay. The tests change the model or the engine, then read the widgets back, finding
 * them by object name, so those names and the Russian captions are part of what is checked. Rows
 * are read as a flat list of label texts in which a value directly follows its label, which makes
 * the order of labels matter too. Snapshots and delayed hides are waited for with the event loop
 * running; other changes must show as soon as the call returns.
 */
#include "Features/VoiceLayerHUD/VoiceLayerHUD.h"
#include "ContextEngineOnFakes.h"
#include "Features/VoiceLayerHUD/ContextSection.h"
#include "Features/VoiceLayerHUD/VoiceLayerHUDView.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An upper limit, not a delay: qWaitFor returns as soon as its condition holds, so only a failing
// wait takes the full ten seconds.
constexpr int kWaitMs = 10000;
constexpr qint32 kEditorPid = 5151;

// The order is that of the tree of child objects, not of positions on the screen. Tests that
// compare whole lists therefore depend on the order in which the widgets are put into their
// parents.
QStringList labelTexts(const QWidget& root)
{
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        // isHidden() rather than !isVisible(): a child of a widget that was never shown is not
        // visible, yet it is not hidden either. Several tests read sections they never show, and
        // isVisible() would leave their lists empty.
        if (!label->isHidden()) {
            texts.append(label->text());
        }
    }
    return texts;
}

// The voice layer's developer panel over a context engine on the fake platform.
class VoiceLayerHUDTest : public ::testing::Test
{
protected:
    // The two callbacks are matched by position: the first belongs to the listen button, the
    // second to the toggle. They capture the fixture, so a view must not outlive it, and the
    // counts add up over all views made in one test.
    VoiceLayerHUDView::Actions countingActions()
    {
        return {[this] { ++resumed; }, [this] { ++toggled; }};
    }

    // No windows to capture: the screen reading reports that it found none.
    ContextEngineOnFakes fakes{ContextEngineOnFakes::Screen::read};
    // Shortcuts into the fakes. Members are initialised in the order of declaration, so fakes has
    // to stay above these references.
    FakeActiveWindowTracker& windows = fakes.windows;
    FakeAccessibility& accessibility = fakes.accessibility;
    ContextEngine& engine = fakes.engine;
    // It lives in the fixture, so it outlasts the views that the test bodies create over it as
    // locals.
    VoiceLayerModel model;
    int resumed = 0;
    int toggled = 0;
};

TEST_F(VoiceLayerHUDTest, TheHeaderFollowsThePhaseAndItsButtonsDriveTheLayer)
{
    VoiceLayerHUDView view(model, engine, countingActions());
    view.resize(460, 780);
    // The view has to be on screen here: isVisible() of a child is false while its window is not
    // shown, and the positions compared below need a finished layout.
    view.show();
    struct Case
    {
        VoiceLayerPhase phase;
        const char* caption;
        QRgb dot;
        bool listen;
        const char* toggle;
    };
    // What the header must show in each phase. Only standby offers the listen button, and only off
    // turns the toggle's caption from stop to start.
    const Case cases[] = {
        {VoiceLayerPhase::connecting, "подключаюсь…", 0xFFCC00, false, "Стоп"},
        {VoiceLayerPhase::listening, "слушаю", 0x34C759, false, "Стоп"},
        {VoiceLayerPhase::thinking, "думаю…", 0xFF9500, false, "Стоп"},
        {VoiceLayerPhase::speaking, "говорю", 0x007AFF, false, "Стоп"},
        {VoiceLayerPhase::standby, "жду агента", 0xAF52DE, true, "Стоп"},
        {VoiceLayerPhase::off, "выключен", 0x8E8E93, false, "Начать"},
    };
    auto* caption = view.findChild<QLabel*>(QStringLiteral("phaseCaption"));
    auto* dot = view.findChild<QWidget*>(QStringLiteral("phaseDot"));
    auto* listen = view.findChild<QPushButton*>(QStringLiteral("listen"));
    auto* toggle = view.findChild<QPushButton*>(QStringLiteral("toggle"));
    ASSERT_TRUE(caption && dot && listen && toggle);
    for (const Case& c : cases) {
        model.setPhase(c.phase);
        EXPECT_EQ(caption->text(), QString::fromUtf8(c.caption));
        const QImage drawn = dot->grab().toImage();
        // rgb() carries the alpha in its top byte, so an opaque 0xFFFFCC00 is masked to 0xFFCC00
        // before the comparison. Reading the centre pixel keeps the check independent of how the
        // dot's edge is drawn.
        EXPECT_EQ(drawn.pixelColor(drawn.rect().center()).rgb() & 0xFFFFFF, c.dot) << c.caption;
        EXPECT_EQ(listen->isVisible(), c.listen) << c.caption;
        EXPECT_EQ(toggle->text(), QString::fromUtf8(c.toggle)) << c.caption;
    }
    // In standby "Слушать" stands left of the toggle, both at the header's right end.
    model.setPhase(VoiceLayerPhase::standby);
    // Standby had to be set again because the loop ends in off, where the listen button is hidden.
    EXPECT_LT(listen->geometry().right(), toggle->geometry().left());
    EXPECT_GT(listen->geometry().left(), caption->geometry().right());

    QTest::mouseClick(listen, Qt::LeftButton);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The callbacks only count and leave the phase alone, so the buttons stay as they are between
    // clicks. Two clicks on the toggle must give exactly two calls, and none of them may reach the
    // other callback.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(toggled, 2);
}

TEST_F(VoiceLayerHUDTest, LevelPartialAndErrorShowWhatTheModelHolds)
{
    VoiceLayerHUDView view(model, engine, countingActions());
    view.show();
    auto* level = view.findChild<QProgressBar*>(QStringLiteral("level"));
    auto* partial = view.findChild<QLabel*>(QStringLiteral("partial"));
    auto* error = view.findChild<QLabel*>(QStringLiteral("error"));
    ASSERT_TRUE(level && partial && error);

    // Expected values are taken from the bar's own maximum, so its range may change freely. With a
    // maximum of 100, 0.5 would show as 50, and 1.7, above the top of the scale, is held at 100.
    const std::pair<float, int> levels[] = {
        {1.7F, level->maximum()}, {0.0F, 0}, {0.5F, level->maximum() / 2}};
    for (const auto& [value, shown] : levels) {
        model.setLevel(value);
        EXPECT_EQ(level->value(), shown) << value;
    }
    // The model holds neither text yet, and the level changes above must not bring these labels
    // up.
    EXPECT_FALSE(partial->isVisible());
    EXPECT_FALSE(error->isVisible());
    model.setPartial(QStringLiteral("открой почту"));
    model.setLastError(QStringLiteral("нет связи с сервером"));
    EXPECT_TRUE(partial->isVisible());
    EXPECT_EQ(partial->text(), QStringLiteral("открой почту"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("нет связи с сервером"));
    // The two are cleared in different ways: the partial text by an empty string, the error by an
    // empty optional. Both must hide the label, not leave it blank on screen.
    model.setPartial(QString());
    model.setLastError(std::nullopt);
    EXPECT_FALSE(partial->isVisible());
    EXPECT_FALSE(error->isVisible());
}

TEST_F(VoiceLayerHUDTest, TurnsShowNewestFirstWithTheLatencyInAnyLocale)
{
    // The default locale is shared by the whole process, so it is copied before the change and put
    // back at the end. German writes a decimal comma, so a latency formatted by the locale would
    // read 1,23 and fail the comparison.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    VoiceLayerHUDView view(model, engine, countingActions());
    auto* turns = view.findChild<QScrollArea*>(QStringLiteral("turns"));
    ASSERT_TRUE(turns);
    EXPECT_TRUE(labelTexts(*turns).isEmpty());

    // The model takes turns oldest first, while the panel lists them newest first: A and B go in,
    // then C is appended and comes out on top. The latency is rounded to two places, 1.234 to
    // 1.23.
    model.setTurns({VoiceLayerTurn::make(QStringLiteral("A"), QStringLiteral("a"), 1.234),
                    VoiceLayerTurn::make(QStringLiteral("B"), QStringLiteral("b"), 0.5)});
    // Made without a latency, this turn is still expected to have its latency row, with 0.00. The
    // 300 letters must come through whole.
    model.appendTurn(VoiceLayerTurn::make(QStringLiteral("C"), QString(300, u'c')));
    const QStringList expected = {QStringLiteral("Вы: C"),
                                  QStringLiteral("Kestro: ") + QString(300, u'c'),
                                  QStringLiteral("ответ через 0.00 с"),
                                  QStringLiteral("Вы: B"),
                                  QStringLiteral("Kestro: b"),
                                  QStringLiteral("ответ через 0.50 с"),
                                  QStringLiteral("Вы: A"),
                                  QStringLiteral("Kestro: a"),
                                  QStringLiteral("ответ через 1.23 с")};
    EXPECT_EQ(labelTexts(*turns), expected);
    // A long answer wraps instead of being cut.
    for (const QLabel* label : turns->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->wordWrap());
    }
    model.setTurns({});
    EXPECT_TRUE(labelTexts(*turns).isEmpty());
    QLocale::setDefault(before);
}

TEST_F(VoiceLayerHUDTest, TheInspectorShowsTheEventLogAndANoteUntilTheFirstCapture)
{
    // The engine has not published a snapshot yet, so the body holds just the hint and the heading
    // of the event log.
    ContextSection section(engine);
    auto* body = section.findChild<QWidget*>(QStringLiteral("contextBody"));
    ASSERT_TRUE(body);
    EXPECT_EQ(labelTexts(*body),
              (QStringList{QStringLiteral("Скажите «что сейчас открыто?» или нажмите «Снять сейчас»."),
                           QStringLiteral("События")}));
    auto* log = section.findChild<QScrollArea*>(QStringLiteral("events"));
    ASSERT_TRUE(log);
    // The height is the same with no events as with a full log below, so the panel does not jump
    // as events arrive.
    EXPECT_EQ(log->height(), 110);

    engine.push(QStringLiteral("konsole"), QStringLiteral("приложение"), QStringLiteral("org.kde.konsole"));
    engine.push(QStringLiteral("процесс"), QStringLiteral("запущен"), QStringLiteral("make -j8"));
    // Looked up again after the pushes, so the test does not rely on the area found earlier
    // surviving a redraw of the section.
    log = section.findChild<QScrollArea*>(QStringLiteral("events"));
    const QList<ContextEvent> events = engine.events();
    ASSERT_EQ(events.size(), 2);
    // The engine keeps the newest event at index 0: the first row pairs events[0] with the text
    // that was pushed second. The time is converted to local time before it is formatted.
    const QString first = events[0].at.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    const QString second = events[1].at.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(labelTexts(*log),
              (QStringList{first + QStringLiteral("  процесс · запущен  make -j8"),
                           second + QStringLiteral("  konsole · приложение  org.kde.konsole")}));
    // With the two above this makes 47 events, more than the log keeps. The row count must stop at
    // kMaxEvents and the last one pushed, 44.txt, must be on top.
    for (int i = 0; i < 45; ++i) {
        engine.push(QStringLiteral("файлы"), QStringLiteral("изменены"), QStringLiteral("%1.txt").arg(i));
    }
    log = section.findChild<QScrollArea*>(QStringLiteral("events"));
    const QStringList lines = labelTexts(*log);
    ASSERT_EQ(lines.size(), ContextEngine::kMaxEvents);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("  файлы · изменены  44.txt")));
    EXPECT_EQ(log->height(), 110);
}

TEST_F(VoiceLayerHUDTest, CaptureNowTakesASnapshotThatTheInspectorThenShows)
{
    ActiveWindowInfo window;
    window.windowId = 41;
    window.pid = kEditorPid;
    window.wmClassName = QStringLiteral("Kate");
    window.desktopId = QStringLiteral("org.kde.kate");
    window.title = QStringLiteral("notes.md — Kate");
    windows.setActiveWindow(window);
    accessibility.tree().setBusEnabled(true);

    ContextSection section(engine);
    // Created before the clicks, so it counts every snapshot they lead to.
    QSignalSpy published(&engine, &ContextEngine::snapshotChanged);
    auto* capture = section.findChild<QPushButton*>(QStringLiteral("capture"));
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->text(), QStringLiteral("Снять сейчас"));
    QTest::mouseClick(capture, Qt::LeftButton);
    // Pressed again without waiting for the first capture: each press must lead to a snapshot of
    // its own, hence the wait for two.
    QTest::mouseClick(capture, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return published.size() == 2; }, kWaitMs));

    auto* body = section.findChild<QWidget*>(QStringLiteral("contextBody"));
    ASSERT_TRUE(body);
    const QStringList texts = labelTexts(*body);
    // From here labels and values alternate: the application's value at +1, the window's label at
    // +2, its value at +3. value() gives an empty string past the end, so a missing row fails the
    // comparison instead of stopping the program.
    const qsizetype application = texts.indexOf(QStringLiteral("Приложение"));
    ASSERT_GE(application, 0) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.value(application + 1), QStringLiteral("Kate (org.kde.kate)"));
    EXPECT_EQ(texts.value(application + 2), QStringLiteral("Окно"));
    EXPECT_EQ(texts.value(application + 3), QStringLiteral("notes.md — Kate"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Процессы в терминалах")));
    EXPECT_TRUE(texts.contains(QStringLiteral("нет оболочек у этого приложения")));
    EXPECT_TRUE(texts.contains(QStringLiteral("окно не найдено"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Скажите «что сейчас открыто?» или нажмите «Снять сейчас».")));
}

// The braces fill the fields by position. Without a cwd the process has no known working folder.
ProcessInfoLite process(qint32 pid, const QString& name, const QString& command, qint64 depth,
                        std::optional<QString> cwd = std::nullopt)
{
    return {pid, 1, name, command, std::move(cwd), depth};
}

class ContextSectionBodyTest : public ::testing::Test
{
protected:
    QStringList draw(const ContextSnapshot& snapshot)
    {
        // The caller owns the widget that body() returns; the texts are copied out before it is
        // destroyed. The event list is empty, and the time is passed in, which makes the ages of
        // files exact.
        std::unique_ptr<QWidget> body(ContextSection::body(snapshot, {}, now));
        return labelTexts(*body);
    }

    // The value shown in the row with this label, or nothing when the row is left out.
    static std::optional<QString> row(const QStringList& texts, const QString& label)
    {
        // Takes the first text equal to the label and returns the one after it. A missing label
        // gives nullopt, while a label with no text after it gives an empty string, so the two
        // cases can be told apart. It works only as long as no earlier value has the same text as
        // the label.
        const qsizetype at = texts.indexOf(label);
        if (at < 0) {
            return std::nullopt;
        }
        return texts.value(at + 1);
    }

    // One moment for the whole test: file ages are counted from it, so a slow run cannot change
    // them.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString home = QDir::homePath();
};

TEST_F(ContextSectionBodyTest, AFullSnapshot)
{
    ContextSnapshot snapshot;
    snapshot.takenAt = now;
    snapshot.appName = QStringLiteral("Konsole");
    snapshot.bundleID = QStringLiteral("org.kde.konsole");
    snapshot.windowTitle = QStringLiteral("~/src : bash");
    // Percent-encoded UTF-8, %D0%BE being the letter о and %20 a space; the row must show it
    // decoded.
    snapshot.document = QStringLiteral("file:///tmp/%D0%BE%D1%82%D1%87%D1%91%D1%82%20v2.txt");
    snapshot.focusedRole = QStringLiteral("terminal");
    // One character over the 300 that are shown. The selection is all one letter, so it checks
    // just the length; the focused text below starts with a different letter, whose absence from
    // the row proves that its end is kept and its beginning cut.
    snapshot.selectedText = QString(301, u'в');
    snapshot.focusedText = QStringLiteral("А") + QString(300, u'т');
    snapshot.readTime = 0.1234;
    // Pids 100 to 112 make 13 processes, one more than the list shows, so the last, sleep 112,
    // must be missing. The first three are replaced below by ones with other depths and folders.
    for (qint32 pid = 100; pid < 113; ++pid) {
        snapshot.processes.append(
            process(pid, QStringLiteral("sleep"), QStringLiteral("sleep %1").arg(pid), 1));
    }
    snapshot.processes[0] =
        process(100, QStringLiteral("bash"), QStringLiteral("bash"), 0, home + QStringLiteral("/src"));
    snapshot.processes[1] = process(101, QStringLiteral("zsh"), QStringLiteral("zsh -l"), 0);
    snapshot.processes[2] =
        process(102, QStringLiteral("vim"), QStringLiteral("vim a.txt"), 2, QStringLiteral("/srv"));
    snapshot.projectRoot = home + QStringLiteral("/src/kestro");
    // Seven changed files against a list of six: the Git row still counts all 7, while the row of
    // changed files ends at f.
    snapshot.git =
        GitState{QStringLiteral("main"),
                 {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                  QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")}};
    // Ages are cut to whole seconds, not rounded: 2900 ms gives 2. They also stay in seconds past
    // a minute, so the second file shows 61.
    snapshot.recentFiles = {{QStringLiteral("/p/new.txt"), now.addMSecs(-2900)},
                            {QStringLiteral("/p/old.txt"), now.addSecs(-61)}};
    QStringList recognised;
    for (int i = 1; i <= 13; ++i) {
        recognised.append(QStringLiteral("строка %1").arg(i));
    }
    snapshot.screenLines = recognised;
    snapshot.screenTime = 0.836;

    const QStringList texts = draw(snapshot);
    EXPECT_EQ(row(texts, QStringLiteral("Приложение")), QStringLiteral("Konsole (org.kde.konsole)"));
    EXPECT_EQ(row(texts, QStringLiteral("Окно")), QStringLiteral("~/src : bash"));
    EXPECT_EQ(row(texts, QStringLiteral("Документ")), QStringLiteral("file:///tmp/отчёт v2.txt"));
    EXPECT_EQ(row(texts, QStringLiteral("Фокус")), QStringLiteral("terminal"));
    EXPECT_EQ(row(texts, QStringLiteral("Выделено")), QString(300, u'в'));
    EXPECT_EQ(row(texts, QStringLiteral("Текст")), QString(300, u'т'));
    EXPECT_TRUE(texts.contains(QStringLiteral("AX за 0.123 с · ") +
                               now.toLocalTime().toString(QStringLiteral("HH:mm:ss"))));

    const qsizetype processes = texts.indexOf(QStringLiteral("Процессы в терминалах"));
    const qsizetype project = texts.indexOf(QStringLiteral("Проект и файлы"));
    ASSERT_GT(processes, 0);
    // The texts between the two headings are the process rows, one label each, so their number is
    // the distance less one.
    ASSERT_EQ(project - processes - 1, 12);
    EXPECT_EQ(texts[processes + 1], QStringLiteral("bash  — ~/src"));
    // At depth 0 the folder part is written even when the folder is unknown, leaving the dash with
    // nothing after it. Deeper processes get no folder: vim has /srv, but its row shows the
    // command alone, indented by two spaces for each level, four at depth 2.
    EXPECT_EQ(texts[processes + 2], QStringLiteral("zsh -l  — "));
    EXPECT_EQ(texts[processes + 3], QStringLiteral("    vim a.txt"));
    EXPECT_EQ(texts[processes + 4], QStringLiteral("  sleep 103"));
    EXPECT_FALSE(texts.contains(QStringLiteral("  sleep 112")));

    EXPECT_EQ(row(texts, QStringLiteral("Проект")), QStringLiteral("~/src/kestro"));
    EXPECT_EQ(row(texts, QStringLiteral("Git")), QStringLiteral("main · изменено 7"));
    EXPECT_EQ(row(texts, QStringLiteral("Изменены")), QStringLiteral("a\nb\nc\nd\ne\nf"));
    EXPECT_EQ(row(texts, QStringLiteral("Недавно")),
              QStringLiteral("new.txt — 2 с назад\nold.txt — 61 с назад"));

    const qsizetype screen = texts.indexOf(QStringLiteral("Экран (распознавание)"));
    ASSERT_GT(screen, project);
    EXPECT_EQ(texts.value(screen + 1), QStringLiteral("13 строк за 0.84 с · последние:"));
    // Of the 13 lines the first is dropped and the last 12 are shown. They share one label, joined
    // by line breaks, so the heading of the events comes right after it. The count above still
    // gives 13, and 0.836 s rounds to 0.84.
    EXPECT_EQ(texts.value(screen + 2), recognised.mid(1).join(u'\n'));
    EXPECT_EQ(texts.value(screen + 3), QStringLiteral("События"));
}

TEST_F(ContextSectionBodyTest, PartsLeftOutAndFailures)
{
    // Each case edits a default snapshot and checks the texts drawn from it, so a case sets only
    // the fields it is about.
    struct Case
    {
        const char* name;
        std::function<void(ContextSnapshot&)> change;
        std::function<void(const QStringList&)> check;
    };
    const QString warning = QStringLiteral(
        "Нет доступа к Accessibility — включите специальные возможности в настройках рабочего стола.");
    const Case cases[] = {
        {"no accessibility",
         [](ContextSnapshot& s) {
             s.axTrusted = false;
             s.appName = QStringLiteral("Kate");
         },
         [&](const QStringList& t) {
             // The warning takes the place of the accessibility part: the application row is left
             // out although a name was set, and so is the reading time. The processes and the
             // screen do not depend on that access and stay.
             EXPECT_EQ(t.first(), warning);
             EXPECT_FALSE(t.contains(QStringLiteral("Приложение")));
             EXPECT_FALSE(t.filter(QStringLiteral("AX за")).size());
             EXPECT_TRUE(t.contains(QStringLiteral("Процессы в терминалах")));
             EXPECT_TRUE(t.contains(QStringLiteral("Экран (распознавание)")));
         }},
        {"name only", [](ContextSnapshot& s) { s.appName = QStringLiteral("Kate"); },
         [&](const QStringList& t) {
             EXPECT_EQ(row(t, QStringLiteral("Приложение")), QStringLiteral("Kate"));
         }},
        {"identity only", [](ContextSnapshot& s) { s.bundleID = QStringLiteral("org.kde.kate"); },
         [&](const QStringList& t) {
             // Without a name the identity stands alone in its parentheses, with no space before
             // them.
             EXPECT_EQ(row(t, QStringLiteral("Приложение")), QStringLiteral("(org.kde.kate)"));
         }},
        {"empty values",
         [](ContextSnapshot& s) {
             s.appName = QString();
             s.selectedText = QString();
             s.focusedText = QString();
             s.windowTitle = QString();
         },
         [&](const QStringList& t) {
             for (const char* label : {"Приложение", "Окно", "Выделено", "Текст", "Документ", "Фокус"}) {
                 EXPECT_FALSE(t.contains(QString::fromUtf8(label))) << label;
             }
             // An empty string is treated like a value that was never set: the row goes, label
             // included. With no rows above it, the reading time becomes the first text.
             EXPECT_EQ(t.first().left(5), QStringLiteral("AX за"));
         }},
        {"malformed escape", [](ContextSnapshot& s) { s.document = QStringLiteral("/a%zz%41"); },
         [&](const QStringList& t) {
             // %zz is not a valid escape, so the text is shown untouched. Even the valid %41 stays
             // as written and does not become A.
             EXPECT_EQ(row(t, QStringLiteral("Документ")), QStringLiteral("/a%zz%41"));
         }},
        {"no project root",
         [](ContextSnapshot& s) {
             s.git = GitState{QStringLiteral("main"), {QStringLiteral("a")}};
             s.recentFiles = {{QStringLiteral("/p/a"), QDateTime::currentDateTimeUtc()}};
         },
         [&](const QStringList& t) {
             // Git state and recent files are both set here, yet without a project root a single
             // note replaces them.
             EXPECT_TRUE(t.contains(QStringLiteral("проект не определён (нет рабочей папки у процессов)")));
             EXPECT_FALSE(t.contains(QStringLiteral("Git")));
             EXPECT_FALSE(t.contains(QStringLiteral("Недавно")));
         }},
        {"clean project",
         [](ContextSnapshot& s) {
             s.projectRoot = QStringLiteral("/srv/p");
             s.git = GitState{QStringLiteral("dev"), {}};
         },
         [&](const QStringList& t) {
             EXPECT_EQ(row(t, QStringLiteral("Проект")), QStringLiteral("/srv/p"));
             // A clean repository still has its Git row, counting 0; it is the list of changed
             // files that disappears.
             EXPECT_EQ(row(t, QStringLiteral("Git")), QStringLiteral("dev · изменено 0"));
             EXPECT_FALSE(t.contains(QStringLiteral("Изменены")));
             EXPECT_FALSE(t.contains(QStringLiteral("Недавно")));
         }},
        {"screen status wins",
         [](ContextSnapshot& s) {
             s.screenStatus = QStringLiteral("окно не найдено");
             s.screenLines = QStringList{QStringLiteral("x")};
         },
         [&](const QStringList& t) {
             const qsizetype screen = t.indexOf(QStringLiteral("Экран (распознавание)"));
             // A status replaces the recognised lines: the line x is not drawn, and the events
             // follow directly.
             EXPECT_EQ(t.value(screen + 1), QStringLiteral("окно не найдено"));
             EXPECT_EQ(t.value(screen + 2), QStringLiteral("События"));
         }},
        {"no lines recognised", [](ContextSnapshot& s) { s.screenLines = QStringList{}; },
         [&](const QStringList& t) {
             const qsizetype screen = t.indexOf(QStringLiteral("Экран (распознавание)"));
             // An empty list means the screen was read and held no text, so the count is shown
             // with an empty label below it. A list that was never set, as in the next case,
             // leaves nothing between the heading and the events.
             EXPECT_EQ(t.value(screen + 1), QStringLiteral("0 строк за 0.00 с · последние:"));
             EXPECT_EQ(t.value(screen + 2), QString());
         }},
        {"no screen reading", [](ContextSnapshot&) {},
         [&](const QStringList& t) {
             const qsizetype screen = t.indexOf(QStringLiteral("Экран (распознавание)"));
             EXPECT_EQ(t.value(screen + 1), QStringLiteral("События"));
         }},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure below; the checks run inside shared lambdas, whose
        // line numbers alone say little about the data.
        SCOPED_TRACE(c.name);
        ContextSnapshot snapshot;
        c.change(snapshot);
        c.check(draw(snapshot));
    }
}

TEST_F(VoiceLayerHUDTest, ThePanelIsMadeOnceShownInFrontAndHiddenLater)
{
    // The panel sits 20 from the right and top edges of the available area, with its width of 460:
    // 0 + 1440 - 460 - 20 = 960. On the second screen, which does not start at zero, x is 1920 +
    // 1280 - 480 = 2720 and y is 30 + 20 = 50.
    EXPECT_EQ(VoiceLayerHUD::origin(QRect(0, 0, 1440, 875)), QPoint(960, 20));
    EXPECT_EQ(VoiceLayerHUD::origin(QRect(1920, 30, 1280, 1000)), QPoint(2720, 50));

    VoiceLayerHUD hud(engine, nullptr, std::chrono::milliseconds(30));
    // Before any showing a hide has nothing to hide.
    hud.hideLater();
    // The wait still runs its course and ends, but it must not create a panel just to hide it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hud.isHidePending(); }, kWaitMs));
    EXPECT_EQ(hud.panel(), nullptr);

    hud.show(model, countingActions());
    QWidget* panel = hud.panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    // The panel comes up without becoming the active window, so typing goes on where it was.
    EXPECT_FALSE(panel->isActiveWindow());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Собеседник — прототип"));
    EXPECT_EQ(panel->size(), QSize(460, 780));
    EXPECT_EQ(panel->pos(), VoiceLayerHUD::origin(QGuiApplication::primaryScreen()->availableGeometry()));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(panel->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    // A second showing keeps the panel, its frame and the model of the first.
    panel->move(100, 120);
    // In a different phase from the first model, so the caption tells which of the two the panel
    // follows: it must still read as off, not as speaking.
    VoiceLayerModel other;
    other.setPhase(VoiceLayerPhase::speaking);
    hud.show(other, countingActions());
    EXPECT_EQ(hud.panel(), panel);
    EXPECT_EQ(panel->pos(), QPoint(100, 120));
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("phaseCaption"))->text(), QStringLiteral("выключен"));

    // A showing during the wait keeps it on screen; a later hide takes it away.
    hud.hideLater();
    EXPECT_TRUE(hud.isHidePending());
    hud.show(model, countingActions());
    // Showing has to cancel the wait itself. If it only made the panel visible, the old hide would
    // still take it away moments later.
    EXPECT_FALSE(hud.isHidePending());
    EXPECT_TRUE(panel->isVisible());
    hud.hideLater();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, kWaitMs));

    // Closed by its button, the same panel comes back with its frame.
    hud.show(model, countingActions());
    // Closing must only hide the panel. The pointer is used again right after, so a panel deleted
    // on close would leave it dangling.
    panel->close();
    EXPECT_FALSE(panel->isVisible());
    hud.show(model, countingActions());
    EXPECT_EQ(hud.panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), QPoint(100, 120));
}

} // namespace

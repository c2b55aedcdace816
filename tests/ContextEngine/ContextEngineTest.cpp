#include "Services/ContextEngine/ContextEngine.h"
#include "ContextEngineOnFakes.h"

#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/Fake/FakeScreenCaptureSource.h"
#include "Platform/Fake/FakeTextRecognizer.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/FakeX11/FakeWindowFrameSource.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Services/ContextEngine/ScreenReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kWaitMs = 10000;
constexpr qint32 kAppPid = 4242;
const QString M = QStringLiteral("\u2022\u2022\u2022\u2022");

ActiveWindowInfo windowOf(qint32 pid, const QString& title,
                          const QString& desktopId = QStringLiteral("org.kde.konsole"))
{
    ActiveWindowInfo info;
    info.windowId = 77;
    info.pid = pid;
    info.wmClassName = QStringLiteral("konsole");
    info.desktopId = desktopId;
    info.title = title;
    info.isOwnProcess = pid == qint32(QCoreApplication::applicationPid());
    return info;
}

class ContextEngineTest : public ::testing::Test
{
protected:
    ContextEngineTest()
        : reader(capture, recognizer, true),
          engine(ContextEngine::Services{windows, accessibility, processes, files, launcher, reader,
                                         gitScript()})
    {}

    QString gitScript()
    {
        const QString path = scripts.filePath(QStringLiteral("git"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\nprintf '## main...origin/main\\n M a.txt\\n?? b.txt\\n'\n");
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir scripts;
    FakeActiveWindowTracker windows;
    FakeAccessibility accessibility;
    FakeProcessTable processes;
    FakeFileWatch files;
    LinuxChildProcessLauncher launcher;
    FakeScreenCaptureSource capture;
    FakeTextRecognizer recognizer;
    ScreenReader reader;
    ContextEngine engine;
};

ContextSnapshot awaitCapture(ContextEngine& engine)
{
    std::optional<ContextSnapshot> result;
    auto run = [](ContextEngine& e, std::optional<ContextSnapshot>& out) -> QCoro::Task<> {
        out = co_await e.capture();
    };
    auto task = run(engine, result);
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
    return result.value_or(ContextSnapshot{});
}

TEST_F(ContextEngineTest, FollowsTheActiveApplicationButNeverItself)
{
    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("~ : bash")));
    engine.start();
    ASSERT_TRUE(engine.focus());
    EXPECT_EQ(*engine.focus(), (FocusInfo{kAppPid, QStringLiteral("konsole"),
                                          QStringLiteral("org.kde.konsole"), QStringLiteral("~ : bash")}));
    ASSERT_EQ(engine.events().size(), 1);
    EXPECT_EQ(engine.events()[0].kind, QStringLiteral("приложение"));
    EXPECT_EQ(engine.events()[0].detail, QStringLiteral("org.kde.konsole"));

    // Another window of the application in front, or a new title, follows without an event.
    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("~/src : vim")));
    EXPECT_EQ(engine.focus()->windowTitle, QStringLiteral("~/src : vim"));
    EXPECT_EQ(engine.events().size(), 1);

    windows.setActiveWindow(windowOf(qint32(QCoreApplication::applicationPid()), QStringLiteral("Kestro")));
    EXPECT_EQ(engine.focus()->pid, kAppPid);
    EXPECT_EQ(engine.events().size(), 1);

    // Back from this program's window the application is activated again: a new event.
    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("~/src : vim")));
    EXPECT_EQ(engine.focus()->windowTitle, QStringLiteral("~/src : vim"));
    ASSERT_EQ(engine.events().size(), 2);
    EXPECT_EQ(engine.events()[0].kind, QStringLiteral("приложение"));
    EXPECT_EQ(engine.events()[0].detail, QStringLiteral("org.kde.konsole"));
}

TEST_F(ContextEngineTest, TheEventLogIsBoundedCutAndQuietForRepeats)
{
    engine.received(QStringLiteral("выделение"), QStringLiteral("text"), QStringLiteral("Поле"));
    engine.received(QStringLiteral("выделение"), QStringLiteral("text"), QStringLiteral("Поле"));
    engine.received(QStringLiteral("окно"), QString(), QString());
    ASSERT_EQ(engine.events().size(), 2);
    EXPECT_EQ(engine.events()[0].kind, QStringLiteral("окно"));
    EXPECT_EQ(engine.events()[0].detail, QString());
    EXPECT_EQ(engine.events()[1].detail, QStringLiteral("text · Поле"));

    engine.push(QStringLiteral("a"), QStringLiteral("k"), QString(100, QChar(u'я')));
    EXPECT_EQ(engine.events()[0].detail, QString(80, QChar(u'я')));
    for (int i = 0; i < 45; ++i) {
        engine.push(QStringLiteral("a"), QStringLiteral("k%1").arg(i), QString());
    }
    EXPECT_EQ(engine.events().size(), ContextEngine::kMaxEvents);
    EXPECT_EQ(engine.events()[0].kind, QStringLiteral("k44"));
}

TEST_F(ContextEngineTest, ChangedFilesMoveToTheFrontOnceEachAndTheLogNamesThreeNames)
{
    engine.filesChanged({QStringLiteral("/p/a.txt"), QStringLiteral("/p/b/a.txt"), QStringLiteral("/p/c.txt"),
                         QStringLiteral("/p/d.txt"), QStringLiteral("/p/e.txt")});
    EXPECT_EQ(engine.events()[0].detail, QStringLiteral("a.txt, c.txt, d.txt"));
    EXPECT_EQ(engine.recentFiles()[0].path, QStringLiteral("/p/e.txt"));
    engine.filesChanged({QStringLiteral("/p/a.txt")});
    EXPECT_EQ(engine.recentFiles().size(), 5);
    EXPECT_EQ(engine.recentFiles()[0].path, QStringLiteral("/p/a.txt"));
    for (int i = 0; i < 40; ++i) {
        engine.filesChanged({QStringLiteral("/q/%1").arg(i)});
    }
    EXPECT_EQ(engine.recentFiles().size(), ContextEngine::kMaxRecentFiles);
}

TEST_F(ContextEngineTest, CommandsStartingAndEndingInTheShellsAreAnnouncedAndShellsAreNot)
{
    QTemporaryDir project;
    QDir(project.path()).mkdir(QStringLiteral(".git"));
    processes.add({ProcessRow{kAppPid, 1, QStringLiteral("konsole")}, {}, {}});
    processes.add({ProcessRow{500, kAppPid, QStringLiteral("bash")}, {}, project.path()});
    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("t")));
    QSignalSpy rescans(&engine, &ContextEngine::processesRescanned);
    engine.start();
    ASSERT_TRUE(rescans.wait(kWaitMs));
    EXPECT_EQ(files.roots(), QStringList{project.path()});
    EXPECT_EQ(engine.events().size(), 1);

    processes.add({ProcessRow{501, 500, QStringLiteral("make")},
                   QStringList{QStringLiteral("make"), QStringLiteral("all")},
                   {}});
    processes.add({ProcessRow{502, 500, QStringLiteral("bash")}, {}, {}});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engine.events()[0].kind == QStringLiteral("запущен"); }, kWaitMs));
    EXPECT_EQ(engine.events()[0].detail, QStringLiteral("make all"));
    EXPECT_EQ(engine.events()[0].app, QStringLiteral("процесс"));

    processes.clear();
    processes.add({ProcessRow{kAppPid, 1, QStringLiteral("konsole")}, {}, {}});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engine.events()[0].kind == QStringLiteral("завершён"); }, kWaitMs));
    EXPECT_EQ(engine.events()[0].detail, QStringLiteral("make all"));
    int processEvents = 0;
    for (const ContextEvent& event : engine.events()) {
        processEvents += event.app == QStringLiteral("процесс") ? 1 : 0;
    }
    EXPECT_EQ(processEvents, 2);
    // With no shell left nothing is watched.
    EXPECT_TRUE(files.roots().isEmpty());
}

// The engine may start with no application in front; the commands of the one that comes to the
// front later, and of one that comes back after a stop and a start, are followed all the same.
TEST_F(ContextEngineTest, CommandsOfAnApplicationInFrontOnlyAfterTheStartAreAnnounced)
{
    processes.add({ProcessRow{kAppPid, 1, QStringLiteral("konsole")}, {}, {}});
    processes.add({ProcessRow{500, kAppPid, QStringLiteral("bash")}, {}, QStringLiteral("/tmp")});
    QSignalSpy rescans(&engine, &ContextEngine::processesRescanned);
    engine.start();
    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("t")));
    ASSERT_TRUE(rescans.wait(kWaitMs));
    processes.add({ProcessRow{501, 500, QStringLiteral("make")}, QStringList{QStringLiteral("make")}, {}});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engine.events()[0].kind == QStringLiteral("запущен"); }, kWaitMs));

    engine.stop();
    windows.setActiveWindow(std::nullopt);
    engine.start();
    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("t")));
    ASSERT_TRUE(rescans.wait(kWaitMs));
    processes.add({ProcessRow{502, 500, QStringLiteral("ninja")}, QStringList{QStringLiteral("ninja")}, {}});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::ranges::any_of(engine.events(), [](const ContextEvent& event) {
                return event.kind == QStringLiteral("запущен") && event.detail == QStringLiteral("ninja");
            });
        },
        kWaitMs));
}

TEST_F(ContextEngineTest, WorkStartedBeforeStopChangesNothingAfterIt)
{
    processes.add({ProcessRow{kAppPid, 1, QStringLiteral("konsole")}, {}, {}});
    processes.add({ProcessRow{500, kAppPid, QStringLiteral("bash")}, {}, QStringLiteral("/tmp")});
    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("t")));
    QSignalSpy rescans(&engine, &ContextEngine::processesRescanned);
    engine.start();
    engine.stop();
    QTest::qWait(ContextEngine::kProcessPollMs * 2);
    EXPECT_EQ(rescans.count(), 0);
    EXPECT_EQ(files.watchCalls(), 0);
    // What was published stays.
    EXPECT_TRUE(engine.focus());
    EXPECT_EQ(engine.events().size(), 1);
}

TEST_F(ContextEngineTest, ACaptureFillsTheSnapshotMasksItsTextsAndReadsTheScreenOffTheMainThread)
{
    QTemporaryDir project;
    const QString root = QDir(project.path()).canonicalPath();
    QDir(root).mkpath(QStringLiteral(".git"));
    QDir(root).mkpath(QStringLiteral("src"));
    processes.add({ProcessRow{kAppPid, 1, QStringLiteral("konsole")}, {}, {}});
    processes.add({ProcessRow{500, kAppPid, QStringLiteral("bash")}, {}, root + QStringLiteral("/src")});
    processes.add({ProcessRow{501, 500, QStringLiteral("curl")},
                   QStringList{QStringLiteral("curl"), QStringLiteral("-u"), QStringLiteral("token=abc")},
                   root});

    FakeAccessibleTree& tree = accessibility.tree();
    const AccessibleRef app = tree.addApplication(QStringLiteral("konsole"), kAppPid);
    const quint64 shown = FakeAccessibleTree::bit(AccessibleState::Showing);
    const AccessibleRef frame = tree.add(app, {QStringLiteral("Окно"),
                                               QStringLiteral("frame"),
                                               shown | FakeAccessibleTree::bit(AccessibleState::Active),
                                               {},
                                               true});
    tree.add(frame, {QStringLiteral("Поле"), QStringLiteral("text"),
                     shown | FakeAccessibleTree::bit(AccessibleState::Focused),
                     QStringLiteral("пароль: hunter2"), true});

    capture.windows = {[] {
        ScreenCaptureTarget target;
        target.kind = ScreenCaptureTarget::Kind::Window;
        target.processId = kAppPid;
        target.geometry = QRect(0, 0, 640, 480);
        target.title = QStringLiteral("Отчёт token=abc");
        return target;
    }()};
    capture.picture = QImage(640, 480, QImage::Format_RGB32);
    capture.picture.fill(Qt::white);
    recognizer.answer(
        QList<RecognizedLine>{{QStringLiteral("карта 4111 1111 1111 1111"), QRect(0, 40, 300, 20)},
                              {QStringLiteral("Заголовок"), QRect(0, 5, 200, 20)}});

    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("Отчёт token=abc")));
    engine.start();
    QSignalSpy published(&engine, &ContextEngine::snapshotChanged);
    const ContextSnapshot snapshot = awaitCapture(engine);

    EXPECT_EQ(snapshot.appName, QStringLiteral("konsole"));
    EXPECT_EQ(snapshot.bundleID, QStringLiteral("org.kde.konsole"));
    EXPECT_EQ(snapshot.windowTitle, QStringLiteral("Отчёт token=") + M);
    EXPECT_EQ(snapshot.focusedRole, QStringLiteral("text"));
    EXPECT_EQ(snapshot.selectedText, QStringLiteral("пароль: ") + M);
    EXPECT_TRUE(snapshot.axTrusted);
    ASSERT_EQ(snapshot.processes.size(), 2);
    EXPECT_EQ(snapshot.processes[1].command, QStringLiteral("curl -u token=") + M);
    EXPECT_EQ(snapshot.projectRoot, root);
    EXPECT_EQ(snapshot.git,
              (GitState{QStringLiteral("main"), {QStringLiteral("a.txt"), QStringLiteral("b.txt")}}));
    EXPECT_EQ(snapshot.screenLines, (QStringList{QStringLiteral("Заголовок"), QStringLiteral("карта ") + M}));
    EXPECT_EQ(snapshot.screenStatus, std::nullopt);
    EXPECT_EQ(recognizer.calls(), 1);
    EXPECT_FALSE(recognizer.calledOnMainThread());
    EXPECT_EQ(recognizer.lastImageSize(), QSize(640, 480));
    EXPECT_EQ(published.count(), 1);
    ASSERT_TRUE(engine.snapshot());
    EXPECT_EQ(engine.snapshot()->screenLines, snapshot.screenLines);

    // Without a window of the process the screen status says so; without a bus nothing of the
    // accessibility fields is read and the rest still is.
    capture.windows.clear();
    tree.setBusEnabled(false);
    const ContextSnapshot bare = awaitCapture(engine);
    EXPECT_EQ(bare.screenStatus, QStringLiteral("окно не найдено"));
    EXPECT_EQ(bare.screenLines, std::nullopt);
    EXPECT_FALSE(bare.axTrusted);
    EXPECT_EQ(bare.selectedText, std::nullopt);
    EXPECT_EQ(bare.projectRoot, root);
}

TEST_F(ContextEngineTest, APasswordFieldsSelectionIsNeverRead)
{
    FakeAccessibleTree& tree = accessibility.tree();
    const AccessibleRef app = tree.addApplication(QStringLiteral("konsole"), kAppPid);
    const quint64 shown = FakeAccessibleTree::bit(AccessibleState::Showing);
    const AccessibleRef frame = tree.add(app, {QStringLiteral("Окно"),
                                               QStringLiteral("frame"),
                                               shown | FakeAccessibleTree::bit(AccessibleState::Active),
                                               {},
                                               true});
    tree.add(frame,
             {QStringLiteral("Пароль"), QStringLiteral("password text"),
              shown | FakeAccessibleTree::bit(AccessibleState::Focused), QStringLiteral("hunter2"), true});
    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("Вход")));
    engine.start();
    const ContextSnapshot snapshot = awaitCapture(engine);
    EXPECT_EQ(snapshot.focusedRole, QStringLiteral("password text"));
    EXPECT_EQ(snapshot.selectedText, std::nullopt);
}

} // namespace

namespace {

TEST_F(ContextEngineTest, TheFocusedFieldsTextAndTheDocumentAroundItAreReadButNeverAPasswordsText)
{
    FakeAccessibleTree& tree = accessibility.tree();
    const AccessibleRef app = tree.addApplication(QStringLiteral("firefox"), kAppPid);
    const quint64 shown = FakeAccessibleTree::bit(AccessibleState::Showing);
    const quint64 focused = shown | FakeAccessibleTree::bit(AccessibleState::Focused);
    const AccessibleRef frame = tree.add(app, {QStringLiteral("Отчёт"), QStringLiteral("frame"),
                                               shown | FakeAccessibleTree::bit(AccessibleState::Active)});
    FakeAccessibleTree::Node page{QStringLiteral("Отчёт"), QStringLiteral("document web"), shown};
    page.document = QStringLiteral("https://example.org/report?token=abc123");
    const AccessibleRef document = tree.add(frame, page);
    FakeAccessibleTree::Node field{QStringLiteral("Заметка"), QStringLiteral("text"), focused, QString()};
    field.text = QString(1000, QLatin1Char('a')) + QStringLiteral("\nпароль: hunter2\n") +
                 QString(1000, QLatin1Char('b'));
    const AccessibleRef note = tree.add(document, field);
    FakeAccessibleTree::Node secret{QStringLiteral("Пароль"), QStringLiteral("password text"), shown,
                                    QString()};
    secret.text = QStringLiteral("hunter2");
    const AccessibleRef password = tree.add(document, secret);
    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("Отчёт"), QStringLiteral("firefox")));
    engine.start();

    const ContextSnapshot snapshot = awaitCapture(engine);
    EXPECT_EQ(snapshot.focusedText, QString(483, QLatin1Char('a')) + QStringLiteral("\nпароль: ") + M +
                                        QStringLiteral("\n") + QString(1000, QLatin1Char('b')))
        << "the last 1500 characters, masked";
    EXPECT_EQ(snapshot.document, QStringLiteral("https://example.org/report?token=") + M);

    // The window's own document comes first.
    tree.node(frame).document = QStringLiteral("file:///home/u/report.odt");
    EXPECT_EQ(awaitCapture(engine).document, QStringLiteral("file:///home/u/report.odt"));

    // A password field's text is never asked for.
    tree.node(note).states = shown;
    tree.node(password).states = focused;
    const QList<AccessibleRef> readsBefore = tree.textReads();
    const ContextSnapshot secretFocus = awaitCapture(engine);
    EXPECT_EQ(secretFocus.focusedRole, QStringLiteral("password text"));
    EXPECT_EQ(secretFocus.focusedText, std::nullopt);
    EXPECT_EQ(secretFocus.selectedText, std::nullopt);
    EXPECT_EQ(tree.textReads(), readsBefore);
    EXPECT_FALSE(tree.textReads().contains(password));
}

TEST_F(ContextEngineTest, TheFocusedWindowFrameIsTheActiveWindowsOfThatProcess)
{
    FakeWindowFrameSource frames;
    ContextEngine framed({windows, accessibility, processes, files, launcher, reader, gitScript(), &frames});
    windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("~ : bash")));
    EXPECT_EQ(framed.focusedWindowFrame(kAppPid), std::nullopt) << "the window's place is not known yet";
    frames.setFrame(77, QRect(100, 50, 800, 600));
    EXPECT_EQ(framed.focusedWindowFrame(kAppPid), QRect(100, 50, 800, 600));
    EXPECT_EQ(framed.focusedWindowFrame(kAppPid + 1), std::nullopt);
    EXPECT_EQ(engine.focusedWindowFrame(kAppPid), std::nullopt) << "an engine without frames knows none";
}

} // namespace

// The recognition keeps its engine from a reading of the screen until it has rested a while, then
// lets it go; the next reading sets it up again.
TEST(ContextEngineRecognitionTest, TheRecognitionLetsGoOfItsEngineAfterAQuietWhileAndSetsItUpAgain)
{
    using namespace std::chrono_literals;
    for (const std::chrono::milliseconds rest :
         {std::chrono::milliseconds(1h), std::chrono::milliseconds(1ms)}) {
        SCOPED_TRACE(rest.count());
        ContextEngineOnFakes fakes(ContextEngineOnFakes::Screen::read, rest);
        FakeTextRecognizer& recognizer = fakes.recognizer;
        ContextEngine& engine = fakes.engine;
        fakes.processes.add({ProcessRow{kAppPid, 1, QStringLiteral("konsole")}, {}, {}});
        ScreenCaptureTarget target;
        target.kind = ScreenCaptureTarget::Kind::Window;
        target.processId = kAppPid;
        target.geometry = QRect(0, 0, 640, 480);
        fakes.capture.windows = {target};
        fakes.capture.picture = QImage(640, 480, QImage::Format_RGB32);
        fakes.capture.picture.fill(Qt::white);
        fakes.windows.setActiveWindow(windowOf(kAppPid, QStringLiteral("~ : bash")));
        engine.start();

        for (int reading = 1; reading <= 2; ++reading) {
            SCOPED_TRACE(reading);
            awaitCapture(engine);
            EXPECT_EQ(recognizer.calls(), reading);
            if (rest > 1min) {
                EXPECT_TRUE(recognizer.holdsEngine());
                EXPECT_EQ(recognizer.releases(), 0);
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !recognizer.holdsEngine(); }, kWaitMs));
                EXPECT_EQ(recognizer.releases(), reading);
            }
        }
        engine.stop();
    }
}

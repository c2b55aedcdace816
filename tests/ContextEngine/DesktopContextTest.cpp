#include "Services/ContextEngine/ContextEngine.h"

#include "AccessibilityBusSession.h"
#include "BuildTreePath.h"
#include "HeadlessSway.h"
#include "Platform/Atspi/AtSpiAccessibilityBus.h"
#include "Platform/Atspi/AtspiAccessibility.h"
#include "Platform/Atspi/AtspiActiveWindowTracker.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Linux/InotifyFileWatch.h"
#include "Platform/Linux/ProcProcessTable.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/Tesseract/TesseractTextRecognizer.h"
#include "Platform/X11/X11ActiveWindowTracker.h"
#include "Platform/X11/X11WindowFrameSource.h"
#include "Platform/X11Capture/X11ScreenCaptureSource.h"
#include "Services/ContextEngine/ScreenReader.h"
#include "XTestDisplay.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kCeilingMs = 30000;
const QString kTitle = QStringLiteral("Отчёт за квартал");

// A real Qt window in another process: the window system names it active, the accessibility bus
// publishes its focused field and selection, and its text is read off the screen.
class DesktopContextTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { a11yBus.start(); }

    static void TearDownTestSuite() { a11yBus.finish(); }

    void SetUp() override
    {
        if (!hasSession() || !x.isUsable()) {
            GTEST_SKIP() << "needs an X display and a session bus (scripts/test provides both)";
        }
        ASSERT_TRUE(isBusRegistered()) << "the accessibility bus did not start";
    }

    void TearDown() override
    {
        stop(client);
        if (x.isUsable()) {
            x.setClientList({});
            x.setActiveWindow(0);
        }
    }

    static constexpr auto hasSession = &AccessibilityBusSession::hasSession;
    static constexpr auto isBusRegistered = &AccessibilityBusSession::isBusRegistered;
    static constexpr auto stop = &AccessibilityBusSession::stop;

    quint64 startClient(const QString& text, int start, int length)
    {
        return startClient(client, xcbEnvironment(), kTitle, text, start, length);
    }

    static QProcessEnvironment xcbEnvironment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }

    // A client that takes the keyboard focus itself; its window id once it has it, 0 otherwise.
    static quint64 startClient(QProcess& client, QProcessEnvironment environment, const QString& title,
                               const QString& text, int start, int length)
    {
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        client.setProcessEnvironment(environment);
        client.start(buildTreePath(KESTRO_CONTEXT_CLIENT),
                     {title, text, QString::number(start), QString::number(length)});
        if (!client.waitForStarted()) {
            return 0;
        }
        QByteArray output;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                output += client.readAllStandardOutput();
                return output.contains('\n') || client.state() == QProcess::NotRunning;
            },
            kCeilingMs));
        if (!output.startsWith("ready ")) {
            return 0;
        }
        return output.mid(6).trimmed().toULongLong();
    }

    // Two clients started in `environment` take the focus in turn: the accessibility bus's tracker
    // names each in front with its process and title, without a window-system id.
    void expectEachClientInFront(const QProcessEnvironment& environment, const QString& firstTitle,
                                 const QString& secondTitle)
    {
        AtspiAccessibility accessibility;
        const DesktopEntryIndex index = DesktopEntryIndex::load(QStringList{});
        AtspiActiveWindowTracker tracker(accessibility, index, QCoreApplication::applicationPid());
        ASSERT_TRUE(tracker.start());
        const auto fronts = [&](const QProcess& process, const QString& title) {
            return QTest::qWaitFor(
                [&] {
                    const auto window = tracker.activeWindow();
                    return window && window->pid == process.processId() && window->title == title;
                },
                kCeilingMs);
        };
        ASSERT_NE(startClient(client, environment, firstTitle, QStringLiteral("текст"), 0, 0), 0U)
            << client.readAllStandardError().toStdString();
        EXPECT_TRUE(fronts(client, firstTitle));
        EXPECT_FALSE(tracker.activeWindow().value_or(ActiveWindowInfo{}).isOwnProcess);
        EXPECT_EQ(tracker.activeWindow().value_or(ActiveWindowInfo{}).windowId, 0U);

        QProcess second;
        ASSERT_NE(startClient(second, environment, secondTitle, QStringLiteral("текст"), 0, 0), 0U)
            << second.readAllStandardError().toStdString();
        EXPECT_TRUE(fronts(second, secondTitle))
            << "the window that took the focus; in front: "
            << tracker.activeWindow().value_or(ActiveWindowInfo{}).title.toStdString();
        tracker.stop();
        stop(second);
    }

    static inline AccessibilityBusSession a11yBus;
    XTestDisplay x;
    QProcess client;
};

ContextSnapshot captureOnce(ContextEngine& engine)
{
    std::optional<ContextSnapshot> result;
    auto run = [](ContextEngine& e, std::optional<ContextSnapshot>& out) -> QCoro::Task<> {
        out = co_await e.capture();
    };
    auto task = run(engine, result);
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kCeilingMs));
    return result.value_or(ContextSnapshot{});
}

TEST_F(DesktopContextTest, TheFocusedWindowsTitleSelectionAndRenderedTextReachTheSnapshot)
{
    const quint64 window = startClient(QStringLiteral("Quick brown fox jumps"), 6, 5);
    ASSERT_NE(window, 0U) << client.readAllStandardError().toStdString();
    x.setClientList({window});
    x.setActiveWindow(window);

    const DesktopEntryIndex index = DesktopEntryIndex::load(QStringList{});
    X11ActiveWindowTracker windows(index);
    ASSERT_TRUE(windows.start());
    AtspiAccessibility accessibility;
    ProcProcessTable processes;
    InotifyFileWatch files;
    LinuxChildProcessLauncher children;
    X11ScreenCaptureSource capture;
    TesseractTextRecognizer recognizer;
    ScreenReader reader(capture, recognizer, true);
    X11WindowFrameSource frames;
    ContextEngine engine({windows, accessibility, processes, files, children, reader,
                          QStringLiteral("/usr/bin/git"), &frames});
    engine.start();

    const qint32 pid = qint32(client.processId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.focus() && engine.focus()->pid == pid; }, kCeilingMs));
    EXPECT_EQ(engine.focus()->windowTitle, kTitle);

    // The application's tree reaches the bus a little after its window.
    ContextSnapshot snapshot;
    const bool selected = QTest::qWaitFor(
        [&] {
            snapshot = captureOnce(engine);
            return snapshot.selectedText.has_value();
        },
        kCeilingMs);
    ASSERT_TRUE(selected) << "screen: " << snapshot.screenStatus.value_or(QStringLiteral("-")).toStdString();
    EXPECT_TRUE(snapshot.axTrusted);
    EXPECT_EQ(snapshot.windowTitle, kTitle);
    EXPECT_EQ(snapshot.selectedText, QStringLiteral("brown"));
    EXPECT_EQ(snapshot.focusedRole, QStringLiteral("text"));
    EXPECT_EQ(snapshot.focusedText, QStringLiteral("Quick brown fox jumps"));
    EXPECT_EQ(snapshot.document, std::nullopt) << "a line edit shows no document";
    const std::optional<QRect> frame = engine.focusedWindowFrame(pid);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->isEmpty());
    EXPECT_EQ(snapshot.screenStatus, std::nullopt);
    ASSERT_TRUE(snapshot.screenLines);
    EXPECT_TRUE(
        snapshot.screenLines->join(QLatin1Char(' ')).contains(QStringLiteral("Quick brown fox jumps")))
        << snapshot.screenLines->join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(snapshot.modelText().startsWith(QStringLiteral("Активное приложение: ")));
    engine.stop();
}

// The active window as the applications report it on the accessibility bus, as a Wayland session
// has it: the window in front at the start, then one that takes the focus later, each with its
// process and title.
TEST_F(DesktopContextTest, TheAccessibilityBusNamesTheWindowInFrontAndTheNextOne)
{
    expectEachClientInFront(xcbEnvironment(), QStringLiteral("Первое окно"), QStringLiteral("Второе окно"));
}

// The same on a real Wayland compositor without XWayland (headless Sway): native windows that no X
// server knows are named by the accessibility bus as the compositor focuses them.
TEST_F(DesktopContextTest, NativeWaylandWindowsAreNamedInFrontOnARealCompositor)
{
    if (!HeadlessSway::installed()) {
        GTEST_SKIP() << "sway is not installed (scripts/setup-deps installs it)";
    }
    HeadlessSway sway;
    const auto failed = sway.start();
    ASSERT_FALSE(failed) << failed->toStdString();
    expectEachClientInFront(sway.clientEnvironment(), QStringLiteral("Родное окно"),
                            QStringLiteral("Второе родное окно"));
}

} // namespace

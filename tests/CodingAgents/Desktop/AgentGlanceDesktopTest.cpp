/*
 * Runs the glance and the paste against a live fixture window in a child process, with only the
 * reading of the tree being real: the clipboard, input, grabs, process table and active window are
 * fakes. The suite starts the accessibility bus once; each test then starts its own fixture, waits
 * until it prints "ready", and tells the fakes that this window is in front. Both tests first poll
 * the glance until the fixture's tree has arrived, because a single early read could find it half
 * built. The same bodies run once for Qt and once for GTK.
 */
#include "Services/CodingAgents/Desktop/AccessibleDesktopTools.h"

#include "AccessibilityBusSession.h"
#include "BuildTreePath.h"
#include "Platform/Atspi/AtspiAccessibility.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/Paste/ClipboardTurns.h"

#include <QProcess>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// An upper limit, not a delay: the waits that use it return as soon as their condition holds.
constexpr int kGlanceCeilingMs = 20000;
// Handed to the fixture on its command line; the glance test checks that it never turns up in the
// text.
const QString kGlanceSecret = QStringLiteral("s3cret-never-glanced");

enum class GlanceToolkit
{
    Qt,
    Gtk
};

// The agents' glance at a real Qt or GTK window in another process, read over the session's
// accessibility bus.
class AgentGlanceDesktopTest : public ::testing::TestWithParam<GlanceToolkit>
{
protected:
    // The id under which the desktop lists the fixture's window.
    static constexpr unsigned long kFixtureWindow = 0x2a00007;

    static void SetUpTestSuite() { a11yBus.start(); }
    static void TearDownTestSuite() { a11yBus.finish(); }

    void SetUp() override
    {
        // A skip here keeps the test body from running, but TearDown still follows, so it has to
        // cope with a client that was never started.
        if (!AccessibilityBusSession::hasSession()) {
            GTEST_SKIP() << "needs an X display and a session bus (scripts/test provides both)";
        }
        ASSERT_TRUE(AccessibilityBusSession::isBusRegistered()) << "the accessibility bus did not start";
        // Starts from the system environment so that the fixture inherits the display and the
        // session bus. The variables then force both toolkits onto X11 and make Qt publish its
        // tree without waiting for an assistive client; NO_AT_BRIDGE would keep GTK off the bus.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
        environment.remove(QStringLiteral("NO_AT_BRIDGE"));
        client.setProcessEnvironment(environment);
        if (GetParam() == GlanceToolkit::Qt) {
            client.start(buildTreePath(KESTRO_UI_FIXTURE), {kGlanceSecret});
        } else {
            client.start(QStringLiteral("/usr/bin/python3"),
                         {buildTreePath(KESTRO_GTK_UI_FIXTURE), kGlanceSecret});
        }
        ASSERT_TRUE(client.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Output is accumulated because the word may arrive split over several reads. A
                // fixture that exits ends the wait at once instead of using up the ceiling.
                output += client.readAllStandardOutput();
                return output.contains("ready\n") || client.state() == QProcess::NotRunning;
            },
            kGlanceCeilingMs))
            << client.readAllStandardError().toStdString();
        ActiveWindowInfo front;
        // The real process id of the child, which ties the faked front window to the application
        // found on the real bus.
        front.pid = client.processId();
        front.wmClassName = QStringLiteral("fixture");
        front.title = QStringLiteral("UI fixture");
        front.windowId = kFixtureWindow;
        activeWindow.setActiveWindow(front);
        // The fixture is in front: the paste brings nothing forward.
        desktop.active = front.pid;
        // The tracker and the fake desktop must agree on the process and the window id, or the
        // paste would see another window in front than the glance does.
        desktop.activeWindowId = kFixtureWindow;
        desktop.desktopWindows = {{kFixtureWindow, front.pid, front.title, front.wmClassName, false}};
    }

    void TearDown() override { AccessibilityBusSession::stop(client); }

    // The tree of a fresh window reaches the bus a little after the window itself. Without a window
    // manager only the Qt window takes the keyboard focus: its field is awaited too.
    QString glanceOnceReady()
    {
        QString text;
        // The result is dropped on purpose: after a timeout the last text is returned, and the
        // test's own expectations show what was missing from it.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                text = QCoro::waitFor(tools.glance());
                return text.contains(QStringLiteral("OK")) &&
                       (GetParam() == GlanceToolkit::Gtk ||
                        text.contains(QStringLiteral("В фокусе поле ввода")));
            },
            kGlanceCeilingMs));
        return text;
    }

    // One bus serves the whole suite, both toolkits included, so it is static while everything
    // below is new for each test.
    static inline AccessibilityBusSession a11yBus;
    QProcess client;
    QByteArray output;
    AtspiAccessibility accessibility;
    FakeActiveWindowTracker activeWindow;
    FakeProcessTable processes;
    FakeDesktopInput desktop;
    FakeInputGrabs grabs;
    FakeClipboard clipboard;
    FakePasteKeystrokePoster poster{clipboard};
    ClipboardTurns turns;
    // Members are initialised in order of declaration, so the fakes must stay above the sender and
    // the sender above the tools. The 5 ms timings keep the paste short.
    AgentSender sender{AgentSender::Platform{processes, desktop, grabs, clipboard, poster, turns, 1},
                       AgentSender::Timing{5ms, 5ms, 5ms}};
    AccessibleDesktopTools tools{accessibility, activeWindow, sender};
};

TEST_P(AgentGlanceDesktopTest, GlancesAtTheFrontWindow)
{
    const QString text = glanceOnceReady();
    SCOPED_TRACE(text.toStdString());
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Application, window, focus and texts, one line each. The focus line is there even when no
    // field has the focus, so the count holds for GTK too.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Приложение: ")));
    EXPECT_EQ(lines.at(1), QStringLiteral("Окно: UI fixture"));
    if (GetParam() == GlanceToolkit::Qt) {
        EXPECT_EQ(lines.at(2), QStringLiteral("В фокусе поле ввода: «Name»"));
    }
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("На экране: UI fixture · ")));
    EXPECT_TRUE(lines.at(3).contains(QStringLiteral(" · OK")));
    EXPECT_TRUE(lines.at(3).contains(QStringLiteral(" · Save…")));
    EXPECT_FALSE(text.contains(kGlanceSecret));
}

TEST_P(AgentGlanceDesktopTest, PastesNamingTheFocusedField)
{
    static_cast<void>(glanceOnceReady());
    // Stands for what the user had copied before; it must be back at the end.
    clipboard.setText(QStringLiteral("до"));
    const QString report = QCoro::waitFor(tools.paste(QStringLiteral("\nпривет\n")));
    SCOPED_TRACE(report.toStdString());
    // The text handed in has 8 characters; the line breaks at both ends are dropped, which leaves
    // the 6 reported and pasted.
    EXPECT_TRUE(report.startsWith(QStringLiteral("Вставил 6 симв. в «")));
    if (GetParam() == GlanceToolkit::Qt) {
        EXPECT_TRUE(report.endsWith(QStringLiteral("» в поле «Name», Enter не нажимал.")));
    }
    EXPECT_EQ(poster.pasted, QStringList{QStringLiteral("привет")});
    // A pressed Return would show up among the recorded input events as keys.
    EXPECT_TRUE(desktop.events.filter(QStringLiteral("keys")).isEmpty()) << "no Return";
    // The user's clipboard is back once the paste is done.
    EXPECT_EQ(clipboard.text(), QStringLiteral("до"));
}

INSTANTIATE_TEST_SUITE_P(Toolkits, AgentGlanceDesktopTest,
                         ::testing::Values(GlanceToolkit::Qt, GlanceToolkit::Gtk),
                         [](const ::testing::TestParamInfo<GlanceToolkit>& info) {
                             // Becomes the last part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return info.param == GlanceToolkit::Qt ? "Qt" : "Gtk";
                         });

} // namespace

/*
 * Checks how the window in front is followed, first over a fake accessibility bus and then by a
 * tracker that merges two sources. In the bus test the fake tree holds the state and an event only
 * announces it, so a node is changed first and its event sent afterwards. The tracker answers in
 * its own time, so expected changes are waited for with a ceiling. The merged test sets its two
 * fake sources directly and checks after each step which one names the front.
 */
#include "Platform/Atspi/AtspiActiveWindowTracker.h"

#include "Platform/DesktopEntryIndex.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/MergedActiveWindowTracker.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A ceiling and not a delay: a wait ends as soon as its condition holds. It also has to leave room
// for the call that is meant to time out.
constexpr int kTrackerCeilingMs = 20000;
// Given both to the tracker and to the fake Kestro application, which is how its window comes to
// be reported as the program's own.
constexpr qint64 kOwnPid = 777;
using Tree = FakeAccessibleTree;

// A desktop of two applications as they publish themselves on the bus, one window each, the
// editor's active; the editor has a desktop entry.
class AtspiActiveWindowTrackerTest : public ::testing::Test
{
protected:
    // One window starts with the active state, the editor's. Only the editor gets a desktop entry,
    // so the tests see both an application with a desktop id and one without.
    void SetUp() override
    {
        ASSERT_TRUE(entries.isValid());
        QFile entry(entries.filePath(QStringLiteral("org.gnome.TextEditor.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Text Editor\nExec=gnome-text-editor\n"
                    "StartupWMClass=gnome-text-editor\n");
        // Closing writes out what is still buffered; the index reads the file by its path on the
        // next line and could otherwise find it empty.
        entry.close();
        index = DesktopEntryIndex::load(QStringList{entries.path()});

        const AccessibleRef editor = tree().addApplication(QStringLiteral("gnome-text-editor"), 4100);
        editorWindow = tree().add(editor, {QStringLiteral("Черновик"), QStringLiteral("frame"),
                                           Tree::bit(AccessibleState::Active)});
        const AccessibleRef terminal = tree().addApplication(QStringLiteral("Console"), 4200);
        terminalWindow = tree().add(terminal, {QStringLiteral("~/src"), QStringLiteral("frame"), 0});
        // The application is kept besides its window because the event about a new child is sent
        // from the application.
        ownApplication = tree().addApplication(QStringLiteral("Kestro"), kOwnPid);
        ownWindow = tree().add(ownApplication, {QStringLiteral("Kestro"), QStringLiteral("frame"), 0});
    }

    Tree& tree() { return accessibility.tree(); }

    // Runs the event loop until the window in front has this process and title, or gives false at
    // the ceiling. The title is compared as well because a rename keeps the process.
    bool fronts(const ActiveWindowTracker& tracker, qint64 pid, const QString& title)
    {
        return QTest::qWaitFor(
            [&] {
                const auto window = tracker.activeWindow();
                return window && window->pid == pid && window->title == title;
            },
            kTrackerCeilingMs);
    }

    // Only announces; the tree is not touched, so the caller sets the node's state or name
    // beforehand.
    void send(const char* kind, const AccessibleRef& source, const char* detail = "")
    {
        accessibility.sendEvent({QLatin1String(kind), QLatin1String(detail), source});
    }

    QTemporaryDir entries;
    DesktopEntryIndex index = DesktopEntryIndex::load(QStringList{});
    FakeAccessibility accessibility;
    AccessibleRef editorWindow;
    AccessibleRef terminalWindow;
    AccessibleRef ownApplication;
    AccessibleRef ownWindow;
};

TEST_F(AtspiActiveWindowTrackerTest, FindsTheActiveWindowAtTheStartAndFollowsActivationsAndTitles)
{
    AtspiActiveWindowTracker tracker(accessibility, index, kOwnPid);
    ASSERT_TRUE(tracker.start());
    // No event has been sent yet, so this window can only come from the states found in the tree.
    ASSERT_TRUE(fronts(tracker, 4100, QStringLiteral("Черновик")));
    EXPECT_TRUE(tree().watchedKinds().contains(QStringLiteral("window:activate")));
    EXPECT_TRUE(tree().watchedKinds().contains(QStringLiteral("window:deactivate")));
    const ActiveWindowInfo editor = *tracker.activeWindow();
    EXPECT_EQ(editor.desktopId, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(editor.windowId, 0U) << "a native window has no window-system id";
    EXPECT_FALSE(editor.isOwnProcess);

    QSignalSpy changes(&tracker, &ActiveWindowTracker::activeWindowChanged);
    // The editor keeps its active state here, so two windows hold it at once and the activation
    // decides between them. The fallback to the editor further down depends on this.
    tree().node(terminalWindow).states = Tree::bit(AccessibleState::Active);
    send("window:activate", terminalWindow);
    ASSERT_TRUE(fronts(tracker, 4200, QStringLiteral("~/src")));
    EXPECT_EQ(tracker.activeWindow()->wmClassName, QStringLiteral("Console"));
    EXPECT_TRUE(tracker.activeWindow()->desktopId.isEmpty());

    // A title change of a window in the background is not the front's.
    tree().node(editorWindow).name = QStringLiteral("Отчёт");
    send("object:property-change", editorWindow, "accessible-name");
    tree().node(terminalWindow).name = QStringLiteral("~/src/kestro");
    send("object:property-change", terminalWindow, "accessible-name");
    ASSERT_TRUE(fronts(tracker, 4200, QStringLiteral("~/src/kestro")));

    send("window:deactivate", editorWindow);
    // Nothing should change, so there is no condition to wait for; the pending events are handled
    // once and the front is checked to be the same.
    QCoreApplication::processEvents();
    ASSERT_EQ(tracker.activeWindow().value_or(ActiveWindowInfo{}).pid, 4200) << "not the front's";

    // The terminal is let go of while the editor holds the active state, its activation unseen.
    tree().node(terminalWindow).states = 0;
    send("window:deactivate", terminalWindow);
    ASSERT_TRUE(fronts(tracker, 4100, QStringLiteral("Отчёт")));

    // With nothing active there is no window in front, until an application comes holding one.
    tree().node(editorWindow).states = 0;
    send("window:deactivate", editorWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tracker.activeWindow(); }, kTrackerCeilingMs));
    // No activation is sent for this window: the news of a child added to the application must be
    // enough for the tracker to find the active state.
    tree().node(ownWindow).states = Tree::bit(AccessibleState::Active);
    send("object:children-changed", ownApplication, "add");
    ASSERT_TRUE(fronts(tracker, kOwnPid, QStringLiteral("Kestro")));
    EXPECT_TRUE(tracker.activeWindow()->isOwnProcess);
    // The five are the terminal's activation, its new title, the return to the editor, the loss of
    // a front window, and the program's own window. The background rename and the editor's stray
    // deactivation add none, and the window found at the start came before the spy.
    EXPECT_EQ(changes.size(), 5);

    // An application that does not answer leaves the last known window in front.
    tree().node(editorWindow).answers = false;
    send("window:activate", editorWindow);
    // The timeout is waited for first; checked at once, the old window would still be in front
    // simply because the tracker had not asked yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility.tree().timedOut(); }, kTrackerCeilingMs));
    EXPECT_EQ(tracker.activeWindow()->pid, kOwnPid);

    tracker.stop();
    // Stopping forgets the window, and the event sent afterwards must not bring one back.
    EXPECT_FALSE(tracker.activeWindow());
    send("window:activate", terminalWindow);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tracker.activeWindow());
}

// An id of 0 stands for a window without a window-system id, as the bus tracker reports native
// windows.
ActiveWindowInfo frontWindow(qint64 pid, quint64 id, const char* title)
{
    ActiveWindowInfo info;
    info.pid = pid;
    info.windowId = id;
    info.title = QLatin1String(title);
    return info;
}

// The X server knows XWayland's windows, the accessibility bus the native ones too: the one that
// changed last names the front, and the X server's view of the same application is kept.
TEST(MergedActiveWindowTrackerTest, TheLatestChangeNamesTheFrontAndTheXServerKnowsItsOwnWindowsBest)
{
    // The sources are declared before the merged tracker, so they are destroyed after it.
    FakeActiveWindowTracker x11;
    FakeActiveWindowTracker bus;
    MergedActiveWindowTracker merged(x11, bus);
    ASSERT_TRUE(merged.start());
    EXPECT_FALSE(merged.activeWindow());
    QSignalSpy changes(&merged, &ActiveWindowTracker::activeWindowChanged);

    x11.setActiveWindow(frontWindow(10, 0x400001, "xterm"));
    ASSERT_TRUE(merged.activeWindow());
    EXPECT_EQ(merged.activeWindow()->windowId, 0x400001U);

    // The bus changed last, but its process is 10 again, so the view with the id 0x400001 stays
    // and no change is signalled.
    bus.setActiveWindow(frontWindow(10, 0, "xterm"));
    EXPECT_EQ(merged.activeWindow()->windowId, 0x400001U) << "the same application: the X server's";

    bus.setActiveWindow(frontWindow(20, 0, "Черновик"));
    EXPECT_EQ(merged.activeWindow()->pid, 20) << "a native window came to the front";

    x11.setActiveWindow(frontWindow(30, 0x600001, "gimp"));
    EXPECT_EQ(merged.activeWindow()->pid, 30);

    // The front is the X server's gimp at this point. Emptying the bus and then the X server adds
    // a single change in all, the one to no window.
    bus.setActiveWindow(std::nullopt);
    x11.setActiveWindow(std::nullopt);
    EXPECT_FALSE(merged.activeWindow());
    // xterm, the native window, gimp and none make the four.
    EXPECT_EQ(changes.size(), 4) << "the same application seen twice is one change";
}

} // namespace

/*
 * Drives a fake compositor through setWindows and checks what an active window tracker and a
 * desktop input make of each report. Both objects under test hold the fakes they were built with,
 * so a test changes the fake and then reads the result straight back. The optional second argument
 * of setWindows is the id of the focused window, with 0 for none; when it is left out, the first
 * window listed is the one in front. A second fake plays the X server, which fills in a missing X
 * id for the tracker and takes over for the input where the compositor has reported nothing.
 */
#include "Platform/CompositorActiveWindowTracker.h"
#include "Platform/CompositorWindowsDesktopInput.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Fake/FakeCompositorWindows.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// What the application makes of the windows a Wayland compositor reports: the window in front, the
// windows' frames and the UI actuator's windows, native ones as well as XWayland ones.
namespace {

// An id carrying kNativeWindow has no X id behind it. kXTerm lacks that marker and so passes for a
// plain X window id.
constexpr quint64 kEditor = CompositorWindows::kNativeWindow | 5;
constexpr quint64 kHidden = CompositorWindows::kNativeWindow | 6;
constexpr quint64 kXTerm = 0x400006;
// Given to the tracker as the application's own process. The other windows use 100, 200 and 300,
// so that only a window made with this pid may come out as isOwnProcess.
constexpr qint64 kOwnPid = 4242;

// Flags such as fullScreen and minimized keep their defaults; a test that needs one sets it on the
// returned value.
CompositorWindows::Window window(quint64 id, qint64 pid, const QString& title, const QString& appId,
                                 const QRect& frame = {})
{
    CompositorWindows::Window window;
    window.id = id;
    window.processId = pid;
    window.title = title;
    window.appId = appId;
    window.frame = frame;
    return window;
}

} // namespace

// Follows one tracker through its whole life. The count of change signals is checked along the
// way, since a repeated report must update nothing.
TEST(CompositorActiveWindowTracker, NamesTheReportedActiveWindowAndSaysOnceWhenItChanges)
{
    // The index is loaded from a folder holding this single entry, so the desktop id found does
    // not depend on what the machine has installed.
    QTemporaryDir applications;
    ASSERT_TRUE(applications.isValid());
    QFile entry(applications.filePath(QStringLiteral("org.gnome.TextEditor.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Text Editor\nExec=gnome-text-editor %U\n");
    // Closing writes out the buffered text; the index loaded next would otherwise risk reading an
    // incomplete entry.
    entry.close();
    const DesktopEntryIndex index = DesktopEntryIndex::load({applications.path()});
    FakeCompositorWindows windows;
    CompositorActiveWindowTracker tracker(windows, index, kOwnPid);
    // The spy is in place before start(), so the count of 1 after the first report also shows that
    // starting alone signals nothing.
    QSignalSpy changes(&tracker, &ActiveWindowTracker::activeWindowChanged);
    ASSERT_TRUE(tracker.start());
    EXPECT_FALSE(tracker.activeWindow()) << "nothing reported yet";

    CompositorWindows::Window editor =
        window(kEditor, 100, QStringLiteral("notes.txt"), QStringLiteral("org.gnome.TextEditor"));
    editor.fullScreen = true;
    windows.setWindows({editor, window(kXTerm, 200, QStringLiteral("xterm"), QStringLiteral("XTerm"))});
    ASSERT_TRUE(tracker.activeWindow());
    EXPECT_EQ(tracker.activeWindow()->windowId, kEditor);
    EXPECT_EQ(tracker.activeWindow()->pid, 100);
    EXPECT_EQ(tracker.activeWindow()->title, QStringLiteral("notes.txt"));
    EXPECT_EQ(tracker.activeWindow()->wmClassName, QStringLiteral("org.gnome.TextEditor"));
    // The instance is the application id in lower case, while the class name above keeps its
    // capitals.
    EXPECT_EQ(tracker.activeWindow()->wmClassInstance, QStringLiteral("org.gnome.texteditor"));
    EXPECT_EQ(tracker.activeWindow()->desktopId, QStringLiteral("org.gnome.TextEditor"))
        << "a native window's application id names its installed entry";
    EXPECT_TRUE(tracker.activeWindow()->isFullScreen);
    EXPECT_FALSE(tracker.activeWindow()->isOwnProcess);
    EXPECT_EQ(changes.size(), 1);

    windows.setWindows(windows.windows());
    EXPECT_EQ(changes.size(), 1) << "the same window reported again is no change";

    // The list is the same and only the focused id differs, which is enough for a second signal.
    windows.setWindows(windows.windows(), kXTerm);
    EXPECT_EQ(tracker.activeWindow()->windowId, kXTerm);
    EXPECT_EQ(changes.size(), 2);

    windows.setWindows({window(kHidden, kOwnPid, QStringLiteral("Kestro"), QStringLiteral("kestro"))});
    EXPECT_TRUE(tracker.activeWindow()->isOwnProcess);

    // An explicit 0 differs from leaving the argument out: the list still holds a window, yet none
    // is in front.
    windows.setWindows(windows.windows(), 0);
    EXPECT_FALSE(tracker.activeWindow()) << "a desktop with no window focused has none in front";

    tracker.stop();
    windows.setWindows({editor});
    EXPECT_FALSE(tracker.activeWindow()) << "stopped, it follows nothing";
}

// KWin 6 gives an XWayland window no X id: the X server's tracker, which names the same process in
// front, gives it.
TEST(CompositorActiveWindowTracker, TakesTheXIdOfAWindowTheCompositorReportsAsNativeFromTheXServer)
{
    const DesktopEntryIndex index = DesktopEntryIndex::load(QStringList{});
    FakeCompositorWindows windows;
    FakeActiveWindowTracker x11;
    CompositorActiveWindowTracker tracker(windows, index, kOwnPid, &x11);
    ASSERT_TRUE(tracker.start());
    // Two signals are expected by the end: one when the editor appears and one when its id is
    // replaced. The X window of pid 200 must add none.
    QSignalSpy changes(&tracker, &ActiveWindowTracker::activeWindowChanged);

    windows.setWindows({window(kEditor, 100, QStringLiteral("notes"), QStringLiteral("gedit"))});
    EXPECT_EQ(tracker.activeWindow()->windowId, kEditor) << "the X server names nothing in front";

    ActiveWindowInfo xterm;
    xterm.windowId = kXTerm;
    xterm.pid = 200;
    x11.setActiveWindow(xterm);
    EXPECT_EQ(tracker.activeWindow()->windowId, kEditor) << "another process's window";

    xterm.pid = 100;
    x11.setActiveWindow(xterm);
    EXPECT_EQ(tracker.activeWindow()->windowId, kXTerm);
    EXPECT_EQ(tracker.activeWindow()->title, QStringLiteral("notes"))
        << "the rest as the compositor reports it";
    EXPECT_EQ(changes.size(), 2);

    // The X tracker still names kXTerm for pid 100 here, so the result shows that an id without
    // the native marker is not overwritten.
    windows.setWindows({window(kXTerm + 1, 100, QStringLiteral("notes"), QStringLiteral("gedit"))});
    EXPECT_EQ(tracker.activeWindow()->windowId, kXTerm + 1) << "an X id the compositor gives is kept";
}

// Requests are routed by id: a window in the compositor's last report is handled there, and
// another id is passed on to the wrapped input.
TEST(CompositorWindowsDesktopInput, ListsActivatesAndClosesTheReportedWindowsAndLeavesTheRestToTheInput)
{
    FakeCompositorWindows windows;
    FakeDesktopInput x11;
    x11.desktopWindows = {{kXTerm, 200, QStringLiteral("xterm"), QStringLiteral("XTerm"), false}};
    x11.active = 200;
    CompositorWindowsDesktopInput input(x11, windows);

    ASSERT_EQ(input.windows().size(), 1) << "before the compositor's first report: the X server's windows";
    EXPECT_EQ(input.activeProcess(), 200);

    CompositorWindows::Window hidden = window(kHidden, 300, QStringLiteral("log"), QStringLiteral("foot"));
    hidden.minimized = true;
    // From this report on the compositor's list replaces the X server's instead of being merged
    // with it, so xterm is gone and two windows remain.
    windows.setWindows({window(kEditor, 100, QStringLiteral("notes"), QStringLiteral("gedit")), hidden});
    const QList<DesktopInput::Window> listed = input.windows();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].id, kEditor);
    EXPECT_EQ(listed[0].processId, 100);
    EXPECT_EQ(listed[0].title, QStringLiteral("notes"));
    EXPECT_EQ(listed[0].appName, QStringLiteral("gedit"));
    EXPECT_FALSE(listed[0].minimized);
    EXPECT_TRUE(listed[1].minimized);
    EXPECT_EQ(input.activeProcess(), 100);

    input.activate(kHidden);
    input.close(kEditor);
    input.activate(kXTerm);
    input.close(kXTerm);
    EXPECT_EQ(windows.activated(), QList<quint64>{kHidden});
    EXPECT_EQ(windows.closed(), QList<quint64>{kEditor});
    EXPECT_EQ(x11.events, (QStringList{QStringLiteral("activate %1").arg(kXTerm),
                                       QStringLiteral("close %1").arg(kXTerm)}))
        << "a window the compositor did not report goes to the X server";

    // The X fake still has 200 as its active process. Once the compositor has reported, its answer
    // of no focus stands and there is no falling back.
    windows.setWindows(windows.windows(), 0);
    EXPECT_EQ(input.activeProcess(), 0) << "the compositor has no window focused";

    input.movePointer({3, 4});
    EXPECT_EQ(x11.events.last(), QStringLiteral("move 3,4")) << "the pointer stays with the input";
}

/*
 * Checks the X11 active window tracker against a live X server, with the test playing both the
 * applications and the window manager. An XTestDisplay opens windows and names one of them as
 * active on the root window, and the tracker, built on an index of .desktop entries, has to report
 * it. Later changes reach the tracker while the Qt event loop runs, so the tests poll with
 * QTest::qWaitFor instead of checking at once. Each test is skipped without a usable display and
 * ends by closing its windows and clearing the active one.
 */
#include "Platform/X11/X11ActiveWindowTracker.h"

#include "XTestDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An upper limit, not a delay: qWaitFor returns as soon as its condition holds, so the full time
// is spent only on a failure.
constexpr int kTrackerWaitMs = 10000;

// The test opens windows itself and, as a window manager would, names the active one on the root
// window; the tracker follows and finds the window's .desktop entry.
TEST(X11ActiveWindowTrackerTest, ReportsAWindowOpenedByTheTestWithItsDesktopId)
{
    XTestDisplay x;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isUsable()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    QTemporaryDir applications;
    // The file name without its suffix is the desktop id expected below, and StartupWMClass
    // repeats the class name the window is opened with.
    QFile entry(applications.filePath(QStringLiteral("org.example.Probe.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Probe\nExec=probe\nStartupWMClass=KestroProbe\n");
    // Closing writes out QFile's buffer; the index loaded next could otherwise find the file still
    // empty.
    entry.close();

    const DesktopEntryIndex index = DesktopEntryIndex::load({applications.path()});
    X11ActiveWindowTracker tracker(index);
    ASSERT_TRUE(tracker.start());
    // Attached after start(), so anything signalled while starting stays out of the count checked
    // at the end.
    QSignalSpy changes(&tracker, &ActiveWindowTracker::activeWindowChanged);

    // The last argument is the process id the window claims: 4242 comes back as active.pid, and
    // the application's own id makes isOwnProcess true for the second window.
    const quint64 probe = x.openWindow(QStringLiteral("probe"), QStringLiteral("KestroProbe"), 4242);
    x.setActiveWindow(probe);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracker.activeWindow().has_value(); }, kTrackerWaitMs));
    const auto active = *tracker.activeWindow();
    EXPECT_EQ(active.windowId, probe);
    EXPECT_EQ(active.desktopId, QStringLiteral("org.example.Probe"));
    EXPECT_EQ(active.wmClassName, QStringLiteral("KestroProbe"));
    EXPECT_EQ(active.pid, 4242);
    EXPECT_FALSE(active.isOwnProcess);

    const quint64 own = x.openWindow(QStringLiteral("unknown"), QStringLiteral("Unknown"),
                                     QCoreApplication::applicationPid());
    x.setActiveWindow(own);
    // The probe window is still the active one until the change arrives, so a bare has_value()
    // would pass at once; only the id tells the two apart.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tracker.activeWindow() && tracker.activeWindow()->windowId == own; }, kTrackerWaitMs));
    EXPECT_TRUE(tracker.activeWindow()->isOwnProcess);
    EXPECT_EQ(tracker.activeWindow()->desktopId, QString());

    x.closeWindow(own);
    x.closeWindow(probe);
    x.setActiveWindow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tracker.activeWindow().has_value(); }, kTrackerWaitMs));
    // The three are none to probe, probe to own, and own to none. Closing both windows and
    // clearing the active one may add only one change between them.
    EXPECT_EQ(changes.count(), 3);
}

// At the application's start the installed applications are still being read on their own thread
// while the tracker looks at the window already in front: it is named by its entry all the same.
TEST(X11ActiveWindowTrackerTest, NamesTheWindowInFrontAtStartWhileTheEntriesAreStillBeingRead)
{
    XTestDisplay x;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isUsable()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    QTemporaryDir applications;
    // These entries give the background read enough work that the tracker is likely to start
    // before it ends. Each file is closed, and so written out, when its QFile leaves scope.
    for (int i = 0; i < 200; ++i) {
        QFile other(applications.filePath(QStringLiteral("org.example.Other%1.desktop").arg(i)));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("[Desktop Entry]\nType=Application\nName=Other\nExec=other\n");
    }
    QFile entry(applications.filePath(QStringLiteral("zz.example.Front.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Front\nExec=front\nStartupWMClass=KestroFront\n");
    entry.close();
    // Active before the tracker exists, so no later change announces it and start() has to find
    // it.
    const quint64 front = x.openWindow(QStringLiteral("front"), QStringLiteral("KestroFront"), 4243);
    x.setActiveWindow(front);

    const DesktopEntryIndex index = DesktopEntryIndex::loadInBackground({applications.path()});
    X11ActiveWindowTracker tracker(index);
    ASSERT_TRUE(tracker.start());
    // No event loop runs between start() and these checks, so neither the window nor its desktop
    // id may depend on a signal delivered later.
    ASSERT_TRUE(tracker.activeWindow().has_value());
    EXPECT_EQ(tracker.activeWindow()->windowId, front);
    EXPECT_EQ(tracker.activeWindow()->desktopId, QStringLiteral("zz.example.Front"));

    x.closeWindow(front);
    x.setActiveWindow(0);
}

// A window manager marks a full-screen window in its _NET_WM_STATE; the tracker reads the mark of a
// window that becomes active and follows the active window entering and leaving full screen.
TEST(X11ActiveWindowTrackerTest, ReportsWhetherTheActiveWindowIsFullScreen)
{
    XTestDisplay x;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isUsable()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    const DesktopEntryIndex index = DesktopEntryIndex::load({});
    X11ActiveWindowTracker tracker(index);
    ASSERT_TRUE(tracker.start());
    // Each poll takes one copy of the report, so the id and the full-screen flag compared belong
    // together. The result is false if they never match in time.
    const auto activeIs = [&](quint64 window, bool fullScreen) {
        return QTest::qWaitFor(
            [&] {
                const auto active = tracker.activeWindow();
                return active && active->windowId == window && active->isFullScreen == fullScreen;
            },
            kTrackerWaitMs);
    };

    const quint64 player = x.openWindow(QStringLiteral("player"), QStringLiteral("Player"), 4343);
    // Marked before it becomes active: the tracker has to read the state on activation, as no
    // change follows to tell it.
    x.setFullScreen(player, true);
    x.setActiveWindow(player);
    ASSERT_TRUE(activeIs(player, true));

    // Attached once the player is active, so the two changes counted are leaving full screen and
    // entering it again.
    QSignalSpy changes(&tracker, &ActiveWindowTracker::activeWindowChanged);
    x.setFullScreen(player, false);
    ASSERT_TRUE(activeIs(player, false));
    x.setFullScreen(player, true);
    ASSERT_TRUE(activeIs(player, true));
    EXPECT_EQ(changes.count(), 2);

    const quint64 editor = x.openWindow(QStringLiteral("editor"), QStringLiteral("Editor"), 4344);
    // The player keeps its full-screen mark while the unmarked editor takes over, so a flag
    // carried over from the previous window would fail here.
    x.setActiveWindow(editor);
    ASSERT_TRUE(activeIs(editor, false));
    x.setFullScreen(editor, true);
    ASSERT_TRUE(activeIs(editor, true));

    x.closeWindow(editor);
    x.closeWindow(player);
    x.setActiveWindow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tracker.activeWindow().has_value(); }, kTrackerWaitMs));
}

} // namespace

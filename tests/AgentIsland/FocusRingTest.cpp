/*
 * Tests a pulsing outline drawn around the focused window. The panel combines what a window
 * tracker and a frame source report and decides whether to show and where; the fakes let the test
 * change each of them separately. Changes of focus arrive as reports, while a moved window is
 * noticed by the running panel or by an explicit update(). The view draws the ring, takes its time
 * from a clock passed in, and counts its repaints so that needless drawing shows up as a number.
 */
#include "Features/AgentIsland/FocusRing.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/FakeX11/FakeWindowFrameSource.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

TEST(FocusRingView, PulsesOnTheWallClock)
{
    const struct
    {
        // The cycle lasts 2.4 s: the middle at 0 and 1.2, the top at 0.6, the bottom at 1.8. The
        // last row is the top again a thousand cycles later, where a loss of precision would show.
        double t;
        double line;
        double glow;
    } cases[] = {
        {0, 0.725, 0.35},
        {1.2, 0.725, 0.35},
        {0.6, 0.90, 0.45},
        {1.8, 0.55, 0.25},
        {2.4 * 1000 + 0.6, 0.90, 0.45},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(FocusRingView::lineOpacity(c.t), c.line, 1e-9) << c.t;
        EXPECT_NEAR(FocusRingView::glowOpacity(c.t), c.glow, 1e-9) << c.t;
    }
}

TEST(FocusRingPanel, OutlinesOnlyAnotherApplicationsWindowLargerThanTheLimit)
{
    // The fakes are declared before the ring, so they are destroyed after it.
    FakeActiveWindowTracker windows;
    FakeWindowFrameSource frames;
    FocusRingPanel ring(windows, frames);
    ActiveWindowInfo editor;
    editor.windowId = 7;
    frames.setFrame(7, QRect(100, 200, 800, 600));
    windows.setActiveWindow(editor);

    ring.update();
    EXPECT_FALSE(ring.isVisible()) << "not started yet";
    ring.start();
    EXPECT_TRUE(ring.isRunning());
    EXPECT_TRUE(ring.isVisible());
    // The ring reaches 6 pixels beyond the window on each side: 100 - 6 = 94 and 800 + 2 * 6 =
    // 812.
    EXPECT_EQ(ring.frame(), QRect(94, 194, 812, 612));

    frames.setFrame(7, QRect(0, 0, 400, 300));
    ring.update();
    // A window in the screen's corner gives negative coordinates; they are kept, not clamped to 0.
    EXPECT_EQ(ring.frame(), QRect(-6, -6, 412, 312));

    const struct
    {
        // Each row takes away one condition for showing the ring. Narrow and Low each break one
        // limit while the other side is well above its own.
        const char* name;
        std::function<void()> arrange;
    } hides[] = {
        {"NoFocus", [&] { windows.setActiveWindow(std::nullopt); }},
        {"OwnWindow",
         [&] {
             ActiveWindowInfo own = editor;
             own.isOwnProcess = true;
             windows.setActiveWindow(own);
         }},
        {"FrameUnknown", [&] { frames.remove(7); }},
        {"Narrow", [&] { frames.setFrame(7, QRect(0, 0, 120, 500)); }},
        {"Low", [&] { frames.setFrame(7, QRect(0, 0, 500, 80)); }},
    };
    for (const auto& hide : hides) {
        // Every round starts again from a visible ring, so a failure belongs to its own row and
        // not to what the previous one left behind.
        windows.setActiveWindow(editor);
        frames.setFrame(7, QRect(100, 200, 800, 600));
        ring.update();
        ASSERT_TRUE(ring.isVisible()) << hide.name;
        hide.arrange();
        ring.update();
        EXPECT_FALSE(ring.isVisible()) << hide.name;
    }
    // The limits themselves are excluded: a width of 120 or a height of 80 hides the ring, 121 by
    // 81 is the smallest size that gets one.
    EXPECT_TRUE(FocusRingPanel::ringFrame(QRect(0, 0, 121, 81)).has_value());

    windows.setActiveWindow(editor);
    frames.setFrame(7, QRect(100, 200, 800, 600));
    ring.update();
    ring.stop();
    EXPECT_FALSE(ring.isRunning());
    EXPECT_FALSE(ring.isVisible());
}

// The ring follows the focus as the tracker reports it, and the focused window as it moves while
// it has the focus.
TEST(FocusRingPanel, FollowsTheFocusAsReportedAndTheFocusedWindowAsItMoves)
{
    FakeActiveWindowTracker windows;
    FakeWindowFrameSource frames;
    FocusRingPanel ring(windows, frames);
    ring.start();
    EXPECT_FALSE(ring.isVisible());

    ActiveWindowInfo editor;
    editor.windowId = 7;
    frames.setFrame(7, QRect(100, 200, 800, 600));
    windows.setActiveWindow(editor);
    // No update() here: the tracker's report alone has to bring the ring up.
    EXPECT_TRUE(ring.isVisible()) << "outlined as soon as it has the focus";
    EXPECT_EQ(ring.frame(), QRect(94, 194, 812, 612));

    frames.setFrame(7, QRect(300, 250, 800, 600));
    // Nothing announces the move to the test, so it waits for the ring to notice; 10 s is an upper
    // bound, not the expected delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ring.frame() == QRect(294, 244, 812, 612); }, 10000))
        << "the ring follows the focused window as it moves";

    ActiveWindowInfo own = editor;
    own.windowId = 8;
    own.isOwnProcess = true;
    windows.setActiveWindow(own);
    EXPECT_FALSE(ring.isVisible()) << "hidden as soon as the focus moves to one of ours";

    ring.stop();
    windows.setActiveWindow(editor);
    EXPECT_FALSE(ring.isVisible()) << "stopped, it follows nothing";
}

TEST(FocusRingView, RedrawsOnlyWhileShown)
{
    FocusRingView view([] { return 0.0; });
    view.resize(300, 200);
    EXPECT_FALSE(view.isAnimating());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isAnimating());
    view.hide();
    EXPECT_FALSE(view.isAnimating());
}

TEST(FocusRingView, PulsesRepaintOnlyTheBandAndOnlyWhenAShadeChanges)
{
    // The view reads this variable through its clock, so assigning to it moves the time.
    double now = 0.6; // the top of the pulse
    FocusRingView view([&now] { return now; });
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Lets paints left over from showing the window finish before any are counted.
    QApplication::processEvents();

    const QRegion band = view.band();
    EXPECT_TRUE(band.contains(QPoint(2, 150)));
    // The band has to reach further in at a corner, where the ring is rounded, than at the middle
    // of a side.
    EXPECT_TRUE(band.contains(QPoint(20, 20)));
    EXPECT_FALSE(band.contains(QPoint(40, 150)));
    // Every pixel the ring draws lies in the band.
    const QImage drawn = view.grab().toImage();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixelColor(x, y).alpha() > 0)
                ASSERT_TRUE(band.contains(QPoint(x, y))) << x << "," << y;
        }
    }
    EXPECT_FALSE(band.contains(QPoint(200, 150))) << "the inside of the ring is never repainted";

    const int before = view.repaints();
    view.pulseFrame();
    EXPECT_EQ(view.repaints(), before) << "the time of the last drawing: nothing changed";
    QApplication::processEvents();
    // Across the middle of the pulse every tick changes a shade; at its top few do.
    int middle = 0;
    int top = 0;
    for (int tick = 0; tick < 10; ++tick) {
        // The last drawing was made at 0.6, so already the first tick at 1.2 shows another shade
        // and all ten can count.
        now = 1.2 + tick * 0.05;
        const int was = view.repaints();
        view.pulseFrame();
        // Paint requests are merged until events are handled; without this several ticks could end
        // in one repaint.
        QApplication::processEvents();
        middle += view.repaints() - was;
    }
    for (int tick = 0; tick < 10; ++tick) {
        // From 0.05 s before the top to 0.04 s after it the line's opacity moves by about 0.0015,
        // less than half of one step in 255. The first tick still repaints, as it jumps here from
        // the middle of the pulse.
        now = 2.4 * 10 + 0.6 + (tick - 5) * 0.01;
        const int was = view.repaints();
        view.pulseFrame();
        QApplication::processEvents();
        top += view.repaints() - was;
    }
    EXPECT_EQ(middle, 10);
    EXPECT_LT(top, 5);

    // The drawn ring: the line at the edge, nothing inside.
    const QImage image = view.grab().toImage();
    EXPECT_GT(image.pixelColor(5, 150).alpha(), 100);
    EXPECT_EQ(image.pixelColor(200, 150).alpha(), 0);
}

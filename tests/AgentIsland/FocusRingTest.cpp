#include "Features/AgentIsland/FocusRing.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/FakeX11/FakeWindowFrameSource.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(FocusRingView, PulsesOnTheWallClock)
{
    const struct
    {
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
    EXPECT_EQ(ring.frame(), QRect(94, 194, 812, 612));

    frames.setFrame(7, QRect(0, 0, 400, 300));
    ring.update();
    EXPECT_EQ(ring.frame(), QRect(-6, -6, 412, 312));

    const struct
    {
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
        windows.setActiveWindow(editor);
        frames.setFrame(7, QRect(100, 200, 800, 600));
        ring.update();
        ASSERT_TRUE(ring.isVisible()) << hide.name;
        hide.arrange();
        ring.update();
        EXPECT_FALSE(ring.isVisible()) << hide.name;
    }
    EXPECT_TRUE(FocusRingPanel::ringFrame(QRect(0, 0, 121, 81)).has_value());

    windows.setActiveWindow(editor);
    frames.setFrame(7, QRect(100, 200, 800, 600));
    ring.update();
    ring.stop();
    EXPECT_FALSE(ring.isRunning());
    EXPECT_FALSE(ring.isVisible());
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

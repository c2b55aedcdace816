/*
 * Checks how the active window held by a fake tracker turns into the frontmost application that
 * the service reports. The service is built once and asked again after each setActiveWindow, so
 * every answer must reflect the tracker's current window rather than the one at construction.
 */
#include "Services/TextTransform/ActiveWindowFrontmostApplication.h"

#include "AgentPrinters.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"

#include <gtest/gtest.h>

namespace {

TEST(ActiveWindowFrontmostApplicationTest, NamesTheActiveWindowsApplicationButNeverKestroItself)
{
    FakeActiveWindowTracker tracker;
    const ActiveWindowFrontmostApplication frontmost(tracker);
    EXPECT_FALSE(frontmost.frontmostApplication());

    tracker.setActiveWindow(
        ActiveWindowInfo{1, 77, "gnome-terminal-server", "Gnome-terminal", "~", "org.gnome.Terminal"});
    std::optional<FrontmostApplication> application = frontmost.frontmostApplication();
    ASSERT_TRUE(application);
    EXPECT_EQ(application->processId, 77);
    EXPECT_EQ(application->appId, QStringLiteral("org.gnome.Terminal"));
    EXPECT_EQ(application->name, QStringLiteral("Gnome-terminal"));

    // A null application id makes appId fall back to the lowercase "xterm", not the class "XTerm".
    tracker.setActiveWindow(ActiveWindowInfo{2, 78, "xterm", "XTerm", "bash", QString()});
    EXPECT_EQ(frontmost.frontmostApplication().value().appId, QStringLiteral("xterm"));

    // Every field is filled and the trailing flag is true, yet the answer must be empty.
    tracker.setActiveWindow(ActiveWindowInfo{3, 79, "kestro", "Kestro", "Kestro", "io.kestro.Kestro", true});
    EXPECT_FALSE(frontmost.frontmostApplication());
}

} // namespace

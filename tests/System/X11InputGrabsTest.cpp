#include "Platform/X11/X11InputGrabs.h"

#include "BuildTreePath.h"
#include "GrabbingWindow.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

namespace {

constexpr int kGrabbedWithinMs = 10000;
using GrabHolder = InputGrabs::Holder;

// Whether another client of the display may take the keyboard's grab now (and lets go of it).
bool keyboardFreeForAnother()
{
    Display* display = XOpenDisplay(nullptr);
    const int status =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    return status == GrabSuccess;
}

// The X server's answer, on a desktop it covers whole and on one it does not (a Wayland
// session's XWayland), with nobody holding a grab and with another program holding both; asking
// leaves no grab of its own behind.
TEST(X11InputGrabsTest, AnotherClientsGrabIsSeenAndAFreeOneLeftFree)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    X11InputGrabs whole(true);
    X11InputGrabs xwayland(false);
    EXPECT_EQ(whole.keyboard(), GrabHolder::Nobody);
    EXPECT_EQ(whole.pointer(), GrabHolder::Nobody);
    EXPECT_EQ(xwayland.keyboard(), GrabHolder::Unknown);
    EXPECT_EQ(xwayland.pointer(), GrabHolder::Unknown);
    EXPECT_TRUE(keyboardFreeForAnother());

    GrabbingWindow grabber(buildTreePath(KESTRO_TEST_GRABBER));
    ASSERT_TRUE(grabber.start(kGrabbedWithinMs));
    EXPECT_EQ(whole.keyboard(), GrabHolder::Another);
    EXPECT_EQ(whole.pointer(), GrabHolder::Another);
    EXPECT_EQ(xwayland.keyboard(), GrabHolder::Another);
    EXPECT_EQ(xwayland.pointer(), GrabHolder::Another);
    EXPECT_EQ(grabber.end(), QByteArray());
    EXPECT_EQ(whole.keyboard(), GrabHolder::Nobody);
}

TEST(X11InputGrabsTest, WithoutADisplayItCannotBeTold)
{
    X11InputGrabs grabs(true, ":4095");
    EXPECT_EQ(grabs.keyboard(), GrabHolder::Unknown);
    EXPECT_EQ(grabs.pointer(), GrabHolder::Unknown);
}

} // namespace

#include "Platform/X11/X11SessionProbe.h"

#include <gtest/gtest.h>

namespace {

TEST(X11SessionProbeTest, FindsXTestAndXInput2OnTheServer)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    const SessionCapabilities capabilities = X11SessionProbe().probe();
    EXPECT_TRUE(capabilities.x11Display);
    EXPECT_TRUE(capabilities.canSynthesizeInput());
    EXPECT_TRUE(capabilities.canObserveKeys());
}

TEST(X11SessionProbeTest, AnUnreachableDisplayAllowsNothing)
{
    const SessionCapabilities capabilities = X11SessionProbe(":4095").probe();
    EXPECT_FALSE(capabilities.x11Display);
    EXPECT_FALSE(capabilities.canSynthesizeInput());
    EXPECT_FALSE(capabilities.canObserveKeys());
}

} // namespace

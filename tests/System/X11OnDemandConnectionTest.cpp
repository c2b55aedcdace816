#include "Platform/X11/X11WindowFrameSource.h"
#include "Platform/XTest/XTestCopyChordSender.h"
#include "Platform/XTest/XTestDesktopInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

namespace {

// The sockets this process holds open now (its connections to the X server among them).
int openSockets()
{
    int sockets = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& entry : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(entry.filePath()).contains(QStringLiteral("socket:"))) {
            ++sockets;
        }
    }
    return sockets;
}

// The synthetic keyboard, the UI actuator's input and the window frames are made at the start and
// used later: each opens its X connection at its first use, once, and not before.
TEST(X11OnDemandConnectionTest, TheSyntheticInputAndTheWindowFramesConnectAtTheirFirstUse)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    const int before = openSockets();
    const XTestCopyChordSender copy;
    XTestDesktopInput input;
    const X11WindowFrameSource frames;
    EXPECT_EQ(openSockets(), before);

    EXPECT_TRUE(copy.isSyntheticInputAvailable());
    EXPECT_EQ(openSockets(), before + 1);
    EXPECT_TRUE(input.isAvailable());
    EXPECT_TRUE(input.isAvailable());
    EXPECT_EQ(openSockets(), before + 2);
    EXPECT_EQ(frames.frame(0), std::nullopt);
    EXPECT_EQ(openSockets(), before + 2);
    EXPECT_EQ(frames.frame(0x1fffffff), std::nullopt);
    EXPECT_EQ(openSockets(), before + 3);
}

// A compositor's id of a native Wayland window whose low 32 bits are a real X window's names no X
// window.
TEST(X11WindowFrameSourceTest, AnIdBeyondTheXProtocolsNamesNoWindow)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const quint64 root = DefaultRootWindow(display);
    XCloseDisplay(display);
    const X11WindowFrameSource frames;
    ASSERT_TRUE(frames.frame(root).has_value()) << "the root window has a frame";
    EXPECT_EQ(frames.frame((quint64(1) << 40) | root), std::nullopt);
}

} // namespace

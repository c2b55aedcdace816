#include "Features/Indicator/OverlayPanel.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <X11/Xlib.h>

namespace {

Display* display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The window that holds the X keyboard focus, as the server sees it.
Window focusedWindow()
{
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display(), &window, &revert);
    return window;
}

} // namespace

TEST(OverlayFocusTest, AShownPanelLeavesTheFocusWithTheUsersWindow)
{
    if (!display()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
    QWidget client;
    client.setWindowTitle("test client");
    client.resize(300, 200);
    client.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&client));
    client.activateWindow();
    const auto clientId = static_cast<Window>(client.winId());
    QTRY_VERIFY_WITH_TIMEOUT(focusedWindow() == clientId, 5000);

    OverlayPanel panel;
    panel.showAt(QRect(20, 20, 200, 48));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    OverlayPanel clickThrough;
    clickThrough.setClickThrough(true);
    clickThrough.showAt(QRect(20, 80, 428, 110));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clickThrough));
    // Even a request to activate it (a raise on the next show, say) must not move the focus.
    panel.activateWindow();
    clickThrough.activateWindow();
    XSync(display(), False);
    QCoreApplication::processEvents();
    QTest::qWait(0);

    EXPECT_EQ(focusedWindow(), clientId);
    EXPECT_FALSE(panel.isActiveWindow());
    EXPECT_FALSE(clickThrough.isActiveWindow());
}

#include "Shared/Panels/OverlayPanel.h"

#include "X11FocusProbe.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace {

// Without a compositor a panel shows only what it draws: this one draws its whole frame.
void fill(OverlayPanel& panel)
{
    auto* content = new QWidget(&panel);
    content->setAutoFillBackground(true);
    content->resize(428, 110);
}

} // namespace

TEST(OverlayFocusTest, AShownPanelLeavesTheFocusWithTheUsersWindow)
{
    if (!X11FocusProbe::available()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
    QWidget client;
    ASSERT_TRUE(X11FocusProbe::focusClient(client));

    OverlayPanel panel;
    fill(panel);
    panel.showAt(QRect(20, 20, 200, 48));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    OverlayPanel clickThrough;
    fill(clickThrough);
    clickThrough.setClickThrough(true);
    clickThrough.showAt(QRect(20, 80, 428, 110));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clickThrough));
    // Even a request to activate it (a raise on the next show, say) must not move the focus.
    panel.activateWindow();
    clickThrough.activateWindow();
    X11FocusProbe::sync();

    EXPECT_EQ(X11FocusProbe::focusedWindow(), client.winId());
    EXPECT_FALSE(panel.isActiveWindow());
    EXPECT_FALSE(clickThrough.isActiveWindow());
}

#include "Platform/X11/X11PointerPosition.h"
#include "XTestDisplay.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The pointer moved through XTest on the X server of $DISPLAY: while followed its new place comes
// from the server's motion reports; not followed, nothing is reported and a read still tells where
// it is.
TEST(X11PointerPosition, FollowsThePointerFromTheServersMotionReportsWhileAsked)
{
    XTestDisplay x;
    if (!x.isUsable()) {
        GTEST_SKIP() << "needs an X server with XTest (run under xvfb-run -a)";
    }
    x.movePointer(100, 200);
    X11PointerPosition pointer;
    QSignalSpy moves(&pointer, &PointerPosition::moved);
    pointer.follow(true);
    EXPECT_EQ(pointer.position(), QPoint(100, 200));

    x.movePointer(640, 360);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointer.position() == QPoint(640, 360); }, 10000));
    EXPECT_GE(moves.count(), 1);

    pointer.follow(false);
    moves.clear();
    x.movePointer(50, 60);
    QTest::qWait(100);
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(pointer.position(), QPoint(50, 60));

    // Followed again, it starts from where the pointer is now.
    x.movePointer(70, 80);
    pointer.follow(true);
    EXPECT_EQ(pointer.position(), QPoint(70, 80));
}

} // namespace

/*
 * Checks an on/off switch from three sides: what assistive technology reads, how mouse clicks are
 * counted, and which pixels are drawn. Accessibility support is installed before each test, so
 * that an interface can be queried for the control. The drawing test reads pixels at rest, changes
 * the state from code, waits for the slide to end and reads them again.
 */
#include "Shared/Styles/Controls/DSAccessibility.h"
#include "Shared/Styles/Controls/DSSwitch.h"

#include "RenderCheck.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "Eventually.h"

#include <gtest/gtest.h>

namespace {

class DSSwitchTest : public ::testing::Test
{
protected:
    // Runs once per test, so install is called repeatedly in one process.
    void SetUp() override { DSAccessibility::install(); }
};

TEST_F(DSSwitchTest, AccessibleAsCheckBoxWithItsValue)
{
    DSSwitch control(false);
    // QAccessible keeps ownership of the interface, so it isn't deleted here. The same pointer is
    // read again after each change and must report the live state, not a copy from the time of the
    // query.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Выкл"));
    EXPECT_TRUE(accessible->state().checkable);
    EXPECT_FALSE(accessible->state().checked);

    control.click();
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Вкл"));
    EXPECT_TRUE(accessible->state().checked);

    // Screen readers toggle it through its action.
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(control.isOn());
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Выкл"));
}

TEST_F(DSSwitchTest, EachClickWritesOnceAndTwoClicksReturn)
{
    DSSwitch control(false);
    control.show();
    QSignalSpy toggled(&control, &QAbstractButton::toggled);
    // The centre of the 38 by 21 control. The second click follows without waiting for the slide,
    // so both must count even in mid-animation.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(19, 10));
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(19, 10));
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_FALSE(control.isOn());
}

TEST_F(DSSwitchTest, CornerOutsideTheCapsuleDoesNothing)
{
    DSSwitch control(false);
    control.show();
    // QTest reads a null point as the centre, so the corner is (1, 1).
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(1, 1));
    // The bottom right pixel. A capsule 21 high has ends of radius 10.5, and the corners lie about
    // 13 px from the centre of the nearest end, outside the shape though inside the widget's
    // rectangle.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(37, 20));
    EXPECT_FALSE(control.isOn());
}

TEST_F(DSSwitchTest, OutsideChangeSlidesTheKnobAndBlendsTheTrack)
{
    DSSwitch control(false);
    EXPECT_EQ(RenderCheck::render(control).size(), QSize(38, 21));
    const QImage off = RenderCheck::render(control);
    // Off, the knob starts at x = 2, so pixel 10 falls on it and pixel 30 shows bare track. The
    // default tolerance of 3 per channel absorbs rounding.
    EXPECT_TRUE(RenderCheck::near(off.pixelColor(30, 10), QColor(0xD8, 0xD5, 0xE0)));
    EXPECT_TRUE(RenderCheck::near(off.pixelColor(10, 10), QColor(Qt::white)));
    EXPECT_DOUBLE_EQ(control.knobOffset(), 2.0);

    control.setOn(true);
    // Waits for the exact end position, since the track colour is still a blend during the slide.
    ASSERT_TRUE(eventually([&] { return control.position() == 1.0; }));
    // The knob has moved by 17 px, from 2 to 19. The white sample moves with it, from 10 to 27,
    // and the track is now read on the left, at 6.
    EXPECT_DOUBLE_EQ(control.knobOffset(), 19.0);
    const QImage on = RenderCheck::render(control);
    EXPECT_TRUE(RenderCheck::near(on.pixelColor(6, 10), QColor(0x7C, 0x70, 0xC0)));
    EXPECT_TRUE(RenderCheck::near(on.pixelColor(27, 10), QColor(Qt::white)));
}

} // namespace

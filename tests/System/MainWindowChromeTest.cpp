/*
 * Checks that the window look goes to ordinary windows alone and that a minimum size fits the
 * screen. The look tests apply it to real widgets and read it back from the fill flag and palette;
 * applying it also colours the application's palette, so the fixture puts the old one back after
 * each test. The size tests first check the arithmetic on plain numbers, then a constraint on a
 * live window, from its construction to its deletion.
 */
#include "Shared/Components/System/MainWindowChrome.h"
#include "Shared/Components/System/MainWindowSizeConstraint.h"
#include "Shared/Components/System/WindowTitlebarStyle.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;

// Both halves are needed: a window without the look can still inherit the colour from the
// application's palette, and then the fill flag alone tells it apart.
bool hasChrome(const QWidget& window)
{
    return window.autoFillBackground() &&
           window.palette().color(QPalette::Window) == QColor(MainWindowChrome::kBackground);
}

class MainWindowChromeTest : public ::testing::Test
{
protected:
    void TearDown() override { QApplication::setPalette(m_appPalette); }

    QPalette m_appPalette = QApplication::palette();
};

TEST_F(MainWindowChromeTest, OnlyOrdinaryWindowsGetTheLook)
{
    QWidget plain;
    QWidget dialog(nullptr, Qt::Dialog);
    QWidget tool(nullptr, Qt::Tool);
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    QWidget onTop(nullptr, Qt::WindowStaysOnTopHint);
    QWidget meeting;
    meeting.setObjectName(QStringLiteral("kestro.meeting-recording"));
    QWidget named;
    named.setObjectName(QStringLiteral("settings"));
    // Declared after its parent so that it is destroyed first; otherwise the parent would delete
    // an object on the stack.
    QWidget child(&plain);

    for (QWidget* window : {&plain, &dialog, &tool, &frameless, &onTop, &meeting, &named, &child}) {
        MainWindowChrome::apply(window);
    }
    EXPECT_TRUE(hasChrome(plain));
    EXPECT_TRUE(hasChrome(dialog));
    EXPECT_TRUE(hasChrome(named));
    EXPECT_FALSE(hasChrome(tool));
    EXPECT_FALSE(hasChrome(frameless));
    EXPECT_FALSE(hasChrome(onTop));
    EXPECT_FALSE(hasChrome(meeting));
    EXPECT_FALSE(child.autoFillBackground());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(MainWindowChrome::kBackground));

    // A second call must leave the palette as it was.
    const QPalette once = plain.palette();
    MainWindowChrome::apply(&plain);
    EXPECT_EQ(plain.palette(), once);
}

TEST_F(MainWindowChromeTest, TheAnchorDressesTheWindowItJoins)
{
    QWidget window;
    auto* anchor = new WindowTitlebarStyle;
    EXPECT_FALSE(hasChrome(window));
    anchor->setParent(&window);
    EXPECT_TRUE(hasChrome(window));
    EXPECT_TRUE(anchor->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(MainWindowSizeConstraintTest, ClampsTheMinimumToTheAvailableArea)
{
    // The frame comes off the available area first. 1366x738 less 1+1 across and 30+1 down leaves
    // 1364x707, so 1157 stays and 852 becomes 707. In the last row 10-40 is negative and ends at
    // 0.
    const struct
    {
        QSize minimum;
        QSize available;
        QMargins frame;
        QSize expected;
    } cases[] = {
        {{1157, 852}, {1920, 1050}, {1, 30, 1, 1}, {1157, 852}},
        {{1157, 852}, {1366, 738}, {1, 30, 1, 1}, {1157, 707}},
        {{1157, 852}, {1024, 600}, {0, 0, 0, 0}, {1024, 600}},
        {{400, 300}, {10, 10}, {20, 20, 20, 20}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MainWindowSizeConstraint::clampedMinimum(c.minimum, c.available, c.frame), c.expected)
            << c.available.width() << "x" << c.available.height();
    }
}

TEST(MainWindowSizeConstraintTest, GrowsASmallWindowKeepsALargeOneAndGivesTheOldMinimumBack)
{
    QWidget window;
    window.setMinimumSize(50, 40);
    window.setGeometry(20, 30, 300, 500);
    auto* constraint = new MainWindowSizeConstraint(QSize(400, 350), &window);
    EXPECT_EQ(window.minimumSize(), QSize(400, 350));
    EXPECT_EQ(window.size(), QSize(400, 500)) << "only the too small dimension grows";
    EXPECT_EQ(window.pos(), QPoint(20, 30));

    window.resize(600, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
    EXPECT_EQ(window.size(), QSize(600, 700));

    // The window is its parent, so deleting it here also takes it off the window's children and
    // nothing is deleted twice.
    delete constraint;
    EXPECT_EQ(window.minimumSize(), QSize(50, 40));
}

TEST(MainWindowSizeConstraintTest, AMinimumLargerThanTheScreenIsClampedToIt)
{
    QWidget window;
    auto* constraint = new MainWindowSizeConstraint(QSize(100000, 100000), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
    const QSize available = window.screen()->availableGeometry().size();
    EXPECT_LE(window.minimumWidth(), available.width());
    EXPECT_LE(window.minimumHeight(), available.height());
    // Keeps a clamp that collapses to nothing from passing the two upper bounds above.
    EXPECT_GT(window.minimumWidth(), available.width() / 2);
    EXPECT_EQ(constraint->minContentSize(), QSize(100000, 100000));
}

} // namespace

#include "Shared/Panels/OverlayPanel.h"
#include "Shared/Panels/OutlinedContent.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

struct ClampCase
{
    const char* name;
    QRect frame;
    QRect area;
    QRect expected;
};

class OverlayPanelClampTest : public ::testing::TestWithParam<ClampCase>
{};

TEST_P(OverlayPanelClampTest, PanelsStayInsideTheAvailableArea)
{
    EXPECT_EQ(OverlayPanel::clampedTo(GetParam().frame, GetParam().area), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OverlayPanelClampTest,
    ::testing::Values(
        ClampCase{"Inside", {100, 100, 200, 48}, {0, 0, 1280, 800}, {100, 100, 200, 48}},
        ClampCase{"BelowTheBottom", {100, 780, 200, 48}, {0, 0, 1280, 800}, {100, 752, 200, 48}},
        ClampCase{"LeftOfAnOffsetScreen", {1200, 10, 300, 100}, {1280, 0, 1024, 768}, {1280, 10, 300, 100}},
        // A result panel at double text size is wider than a small screen.
        ClampCase{"WiderThanTheScreen", {-200, 500, 1200, 180}, {0, 0, 800, 600}, {0, 420, 800, 180}},
        ClampCase{"TallerThanTheArea", {0, 0, 100, 900}, {0, 30, 800, 570}, {0, 30, 100, 570}},
        ClampCase{"NoAreaKeepsTheFrame", {5, 5, 10, 10}, {}, {5, 5, 10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayPanelTest, NeverTakesFocusAndCanLetClicksThrough)
{
    OverlayPanel panel;
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(panel.isClickThrough());
    panel.setClickThrough(true);
    EXPECT_TRUE(panel.isClickThrough());
    panel.showAt(QRect(10, 10, 200, 48));
    panel.setClickThrough(false);
    EXPECT_FALSE(panel.isClickThrough());
    EXPECT_TRUE(panel.isVisible());
}

namespace {

// A content that draws one black square where it is told to.
class MovingSquare : public QWidget
{
public:
    using QWidget::QWidget;
    QRect square{0, 0, 20, 20};

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(square, Qt::black);
    }
};

} // namespace

TEST(OverlayPanelTest, ASteadyOutlineIsTakenAgainOnlyWhenThePanelResizes)
{
    for (const bool follows : {true, false}) {
        OverlayPanel panel;
        auto* content = new MovingSquare(&panel);
        auto* layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        panel.setOutlineFollowsRepaints(follows);
        panel.showAt(QRect(10, 10, 100, 100));
        panel.setShaped(true);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return panel.windowHandle()->mask().contains(QPoint(5, 5)); }, 5000))
            << follows;
        EXPECT_FALSE(panel.windowHandle()->mask().contains(QPoint(60, 60)));

        content->square = QRect(50, 50, 20, 20);
        content->update();
        if (follows) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return panel.windowHandle()->mask().contains(QPoint(60, 60)); }, 5000));
            continue;
        }
        QTest::qWait(100);
        EXPECT_FALSE(panel.windowHandle()->mask().contains(QPoint(60, 60))) << "a repaint keeps the outline";
        panel.resize(101, 100);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return panel.windowHandle()->mask().contains(QPoint(60, 60)); }, 5000));
    }
}

namespace {

// Black squares, with every area the content was asked to draw.
class PaintedSquares : public QWidget
{
public:
    using QWidget::QWidget;
    QList<QRect> squares;
    QList<QRegion> asked;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        asked.append(event->region());
        QPainter painter(this);
        for (const QRect& square : squares) {
            painter.fillRect(square, Qt::black);
        }
    }
};

QRegion regionOf(const QList<QRect>& rects)
{
    QRegion region;
    for (const QRect& rect : rects) {
        region += rect;
    }
    return region;
}

// The panel shaped to its contents, two squares, shown and with its first outline taken.
void showShapedOverTwoSquares(OverlayPanel& panel, PaintedSquares*& content)
{
    content = new PaintedSquares(&panel);
    content->squares = {QRect(0, 0, 20, 20), QRect(50, 50, 20, 20)};
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    panel.showAt(QRect(10, 10, 100, 100));
    panel.setShaped(true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel.windowHandle()->mask() == regionOf(content->squares); }, 5000));
}

} // namespace

TEST(OverlayPanelTest, TheOutlineIsTakenAgainOnlyWhereTheContentsRepaint)
{
    OverlayPanel panel;
    PaintedSquares* content = nullptr;
    ASSERT_NO_FATAL_FAILURE(showShapedOverTwoSquares(panel, content));

    // A frame of an animation inside the outline: the screen and the outline each draw that area
    // alone, and the outline stays.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    content->asked.clear();
    const QRect frame(5, 5, 10, 10);
    content->update(frame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->asked.count(QRegion(frame)) >= 2; }, 5000))
        << "a repaint draws the contents again only where it repaints";
    EXPECT_EQ(panel.windowHandle()->mask(), regionOf(content->squares));

    // A square that moves within one repaint changes the outline there only.
    content->squares[1] = QRect(60, 40, 20, 20);
    content->update(QRect(50, 40, 30, 30));
    content->asked.clear();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panel.windowHandle()->mask() == regionOf(content->squares); }, 5000));

    // A new size takes the whole outline again, from everything the contents draw.
    content->squares = {QRect(90, 90, 20, 20)};
    panel.resize(120, 120);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panel.windowHandle()->mask() == QRegion(90, 90, 20, 20); }, 5000));
}

// Contents that say a frame stays inside their outline are drawn for the screen alone; the next
// repaint that was not announced, or one that reaches past the announced area, takes the outline
// again there.
TEST(OverlayPanelTest, AFrameAnnouncedInsideTheOutlineIsNotDrawnAgainForIt)
{
    OverlayPanel panel;
    PaintedSquares* content = nullptr;
    ASSERT_NO_FATAL_FAILURE(showShapedOverTwoSquares(panel, content));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    const QRect frame(5, 5, 10, 10);
    const QRect elsewhere(52, 52, 6, 6);
    // An unannounced repaint after each one tells when the outline work queued before it is done:
    // what the contents were asked to draw, for the screen and for the outline, up to then.
    const auto settled = [&] {
        content->asked.clear();
        content->update(elsewhere);
        EXPECT_TRUE(QTest::qWaitFor([&] { return content->asked.count(QRegion(elsewhere)) >= 2; }, 5000));
    };
    const auto drawn = [&](const QRect& area, bool announced) {
        settled();
        content->asked.clear();
        if (announced) {
            panel.keepOutlineAt(area);
        }
        content->update(area);
        EXPECT_TRUE(QTest::qWaitFor([&] { return content->asked.contains(QRegion(area)); }, 5000));
        content->update(elsewhere);
        EXPECT_TRUE(QTest::qWaitFor([&] { return content->asked.count(QRegion(elsewhere)) >= 2; }, 5000));
        return content->asked;
    };
    const QList<QRegion> screenOnly{frame, elsewhere, elsewhere};
    EXPECT_EQ(drawn(frame, true), screenOnly) << "announced";
    const QList<QRegion> withOutline{frame, frame, elsewhere, elsewhere};
    EXPECT_EQ(drawn(frame, false), withOutline) << "the next one, not announced";
    // Reaching past the announced area.
    content->asked.clear();
    panel.keepOutlineAt(QRect(5, 5, 5, 5));
    content->update(frame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->asked.count(QRegion(frame)) >= 2; }, 5000));
    EXPECT_EQ(panel.windowHandle()->mask(), regionOf(content->squares));
}

// Shaped before it is first shown, a panel has no content on screen yet: its window is cut to
// nothing (a pixel outside it) until the contents are shown, then to what they draw.
TEST(OverlayPanelTest, APanelShapedWhileHiddenShowsNothingUntilItsContentsDraw)
{
    OverlayPanel panel;
    PaintedSquares* content = new PaintedSquares(&panel);
    content->squares = {QRect(0, 0, 20, 20), QRect(50, 50, 20, 20)};
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    panel.setOutlineFollowsRepaints(true);
    panel.winId();

    panel.setShaped(true);
    EXPECT_EQ(panel.windowHandle()->mask(), QRegion(-1, -1, 1, 1));
    EXPECT_TRUE(content->asked.isEmpty()) << "nothing is drawn for a hidden panel's outline";

    panel.showAt(QRect(10, 10, 100, 100));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panel.windowHandle()->mask() == regionOf(content->squares); }, 5000));
}

namespace {

// A content that draws nothing itself and tells its outline: a square, or nothing to tell.
class ToldOutline : public QWidget, public OutlinedContent
{
public:
    using QWidget::QWidget;
    std::optional<QRegion> told = QRegion(5, 5, 20, 20);
    int drawn = 0;

    std::optional<QRegion> outlineIn(const QRegion& area) override
    {
        return told ? std::optional(*told & area) : std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent*) override { ++drawn; }
};

} // namespace

// A content that knows its outline is never drawn off screen for it: the window is cut to what it
// tells (here a square it never draws); one that cannot tell is drawn to find out.
TEST(OverlayPanelTest, AnOutlineTheContentTellsIsTakenWithoutDrawingIt)
{
    OverlayPanel panel;
    auto* content = new ToldOutline(&panel);
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    panel.showAt(QRect(10, 10, 100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const int drawnOnScreen = content->drawn;
    panel.setShaped(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.windowHandle()->mask().contains(QPoint(10, 10)); }, 5000));
    EXPECT_EQ(panel.windowHandle()->mask(), QRegion(5, 5, 20, 20));
    EXPECT_EQ(content->drawn, drawnOnScreen) << "the content was drawn off screen for its outline";

    content->told.reset();
    panel.resize(101, 100);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !panel.windowHandle()->mask().contains(QPoint(10, 10)); }, 5000));
    EXPECT_GT(content->drawn, drawnOnScreen);
}

#include "Shared/Components/WaveCanvas.h"
#include "Features/Indicator/WavePillView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

TEST(WaveCanvasTest, DefaultRowOnAnEightyPointPill)
{
    const QList<QRectF> bars = WaveCanvas(0.5f, 10.0).bars(QSizeF(80, 33));
    ASSERT_EQ(bars.size(), 9);
    EXPECT_DOUBLE_EQ(bars.first().left(), 18.75);
    EXPECT_DOUBLE_EQ(bars.last().right(), 61.25);
    for (const QRectF& bar : bars) {
        EXPECT_LE(bar.height(), 33 * 0.6 + 1.2 + 1e-9);
        EXPECT_NEAR(bar.center().y(), 16.5, 1e-9);
    }
}

TEST(WaveCanvasTest, CapsuleRowWithWideBars)
{
    const QList<QRectF> bars =
        WaveCanvas(1.0f, 3.0).barWidth(3).barSpacing(3).maxHeightRatio(11.0 / 15).bars(QSizeF(60, 30));
    ASSERT_EQ(bars.size(), 5);
    EXPECT_DOUBLE_EQ(bars.first().left(), 16.5);
    EXPECT_DOUBLE_EQ(bars.last().right(), 43.5);
    for (const QRectF& bar : bars) {
        EXPECT_LE(bar.height(), 22 + 1.2 + 1e-9);
        EXPECT_GE(bar.height(), 3);
    }
}

TEST(WaveCanvasTest, NarrowCanvasHoldsOneMiddleBar)
{
    const QList<QRectF> bars = WaveCanvas(0.0f, 0.0).bars(QSizeF(20, 30));
    ASSERT_EQ(bars.size(), 1);
    EXPECT_DOUBLE_EQ(bars[0].center().x(), 10);
    EXPECT_NEAR(bars[0].height(), 2.5 + 1.2 * 0.5, 1e-9);
}

TEST(WaveCanvasTest, SilentStillBarsFollowTheRipple)
{
    const QList<QRectF> bars = WaveCanvas(0.0f, 0.0).bars(QSizeF(80, 33));
    ASSERT_EQ(bars.size(), 9);
    for (int i = 0; i < bars.size(); ++i) {
        const double envelope = 0.35 + 0.65 * std::sin(M_PI * i / 8.0);
        EXPECT_NEAR(bars[i].height(), 2.5 + 1.2 * envelope * (0.5 + 0.5 * std::sin(0.8 * i)), 1e-9);
    }
    EXPECT_NEAR(bars[0].height(), 2.5 + 0.21, 1e-9);
}

TEST(WaveCanvasTest, LevelsAreClampedAndNotANumberIsSilence)
{
    const QSizeF size(80, 33);
    EXPECT_EQ(WaveCanvas(1.5f, 7.0).bars(size), WaveCanvas(1.0f, 7.0).bars(size));
    EXPECT_EQ(WaveCanvas(-0.2f, 7.0).bars(size), WaveCanvas(0.0f, 7.0).bars(size));
    EXPECT_EQ(WaveCanvas(std::numeric_limits<float>::quiet_NaN(), 7.0).bars(size),
              WaveCanvas(0.0f, 7.0).bars(size));
    EXPECT_NEAR(WaveCanvas::level(0.5f), 0.6156, 1e-4);
}

TEST(WaveCanvasTest, BrokenSizesDrawNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(WaveCanvas(0.5f, 1.0).bars(QSizeF(inf, 30)).isEmpty());
    EXPECT_TRUE(WaveCanvas(0.5f, 1.0).bars(QSizeF(80, nan)).isEmpty());
    EXPECT_TRUE(WaveCanvas(0.5f, 1.0).bars(QSizeF(0, 0)).isEmpty());
    EXPECT_TRUE(WaveCanvas(0.5f, 1.0).barWidth(0).barSpacing(0).bars(QSizeF(80, 30)).isEmpty());
    EXPECT_TRUE(WaveCanvas(0.5f, 1.0).barWidth(1).barSpacing(-2).bars(QSizeF(80, 30)).isEmpty());
    EXPECT_TRUE(WaveCanvas(0.5f, 1.0).barWidth(1e-9).barSpacing(1e-9).bars(QSizeF(1e9, 30)).isEmpty());
}

TEST(WaveCanvasTest, PaintsItsBarsAndNothingElse)
{
    QImage image(80, 33, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    WaveCanvas(1.0f, 2.0).color(Qt::red).paint(painter, QRectF(0, 0, 80, 33));
    painter.end();
    EXPECT_EQ(image.pixelColor(40, 16).red(), 255);
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(78, 16).alpha(), 0);
}

// The standalone pill: a black capsule of the offered width, 33 high, the default bars inside.
TEST(WavePillViewTest, ABlackCapsuleAroundTheDefaultBars)
{
    WavePillView pill(1.0f);
    pill.resize(80, 100);
    EXPECT_EQ(pill.height(), WavePillView::kHeight);

    QImage image(80, WavePillView::kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    pill.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corners are clipped away";
    EXPECT_EQ(image.pixelColor(8, 16), QColor(Qt::black)) << "outside the bars, inside the capsule";
    EXPECT_GT(image.pixelColor(40, 16).lightness(), 200) << "the middle bar";
}

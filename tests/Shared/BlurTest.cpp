#include "Shared/Styles/DSBlur.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage filledImage(const QSize& size, QRgb pixel)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(pixel);
    return image;
}

// A premultiplied image that is transparent but for a square of seven pixels at its centre.
QImage dotImage(int side, QRgb dot)
{
    QImage image = filledImage(QSize(side, side), 0);
    for (int y = side / 2 - 3; y <= side / 2 + 3; ++y) {
        for (int x = side / 2 - 3; x <= side / 2 + 3; ++x) {
            image.setPixel(x, y, dot);
        }
    }
    return image;
}

} // namespace

// Each channel is blurred on its own: a flat colour comes out as it went in, edges included, for
// any radius.
TEST(BlurTest, AFlatColourKeepsEveryChannel)
{
    for (const QRgb colour : {qRgba(200, 100, 50, 255), qRgba(10, 60, 0, 90), qRgba(0, 0, 0, 0)}) {
        for (const double radius : {1.0, 6.0, 40.0}) {
            const QImage image = filledImage(QSize(37, 23), colour);
            EXPECT_EQ(DSBlur::blurred(image, radius), image) << std::hex << colour << " radius " << radius;
        }
    }
}

// A square spreads evenly each way, keeps its colour's proportions and loses little of its weight
// (the box averages round down).
TEST(BlurTest, ADotSpreadsEvenlyAndKeepsItsColour)
{
    const QImage blurred = DSBlur::blurred(dotImage(41, qRgba(255, 0, 128, 255)), 8.0);
    const int centre = 20;
    long alphaSum = 0;
    for (int y = 0; y < blurred.height(); ++y) {
        for (int x = 0; x < blurred.width(); ++x) {
            const QRgb pixel = blurred.pixel(x, y);
            ASSERT_EQ(pixel, blurred.pixel(2 * centre - x, y)) << x << "," << y;
            ASSERT_EQ(pixel, blurred.pixel(x, 2 * centre - y)) << x << "," << y;
            EXPECT_EQ(qGreen(pixel), 0);
            EXPECT_LE(qRed(pixel), qAlpha(pixel));
            alphaSum += qAlpha(pixel);
        }
    }
    EXPECT_GT(qAlpha(blurred.pixel(centre, centre)), qAlpha(blurred.pixel(centre + 4, centre)));
    EXPECT_LE(alphaSum, 49 * 255);
    EXPECT_GT(alphaSum, 49 * 255 * 3 / 4);
}

// The shadow's mask: only alpha is blurred, every pixel comes out black, a flat mask stays flat
// and a box of 0 changes nothing.
TEST(BlurTest, TheAlphaBlurLeavesBlackAtTheBlurredAlpha)
{
    QImage flat = filledImage(QSize(30, 12), qRgba(0, 0, 0, 140));
    const QImage before = flat;
    DSBlur::blurAlpha(flat, 5);
    EXPECT_EQ(flat, before);

    QImage dot = dotImage(31, qRgba(0, 0, 0, 255));
    DSBlur::blurAlpha(dot, 0);
    EXPECT_EQ(dot, dotImage(31, qRgba(0, 0, 0, 255)));
    DSBlur::blurAlpha(dot, 3);
    for (int y = 0; y < dot.height(); ++y) {
        for (int x = 0; x < dot.width(); ++x) {
            ASSERT_EQ(dot.pixel(x, y) & 0x00ffffffu, 0u);
            ASSERT_EQ(dot.pixel(x, y), dot.pixel(30 - x, 30 - y));
        }
    }
    EXPECT_GT(qAlpha(dot.pixel(15, 15)), qAlpha(dot.pixel(15, 22)));
    EXPECT_GT(qAlpha(dot.pixel(15, 22)), 0);
    EXPECT_EQ(qAlpha(dot.pixel(0, 0)), 0);
}

#include "App/MenuBarIcon.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A bar as the picture lays it out: its left edge and its bottom and top, measured upwards from
// the picture's bottom edge, in points.
struct BarSpan
{
    double x;
    double bottom;
    double top;
};

constexpr double kBarWidth = 4;
constexpr double kCornerRadius = 1.5;

// The pixel that covers the point square whose lower left corner is (x, y), y counted upwards.
QRgb pixelAt(const QImage& image, double x, double y)
{
    const double ratio = image.devicePixelRatio();
    const double top = MenuBarIcon::kHeight - y - 1;
    return image.pixel(int((x + 0.5) * ratio), int((top + 0.5) * ratio));
}

bool isWhite(QRgb pixel)
{
    return pixel == qRgba(255, 255, 255, 255);
}

// Every point square of the bar's straight part is white; the squares right above and below the
// bar and those in the gaps beside it are not.
void expectBar(const QImage& image, const BarSpan& bar, const std::string& label)
{
    for (double y = std::ceil(bar.bottom + kCornerRadius); y + 1 <= bar.top - kCornerRadius; ++y) {
        for (double x = bar.x; x < bar.x + kBarWidth; ++x) {
            EXPECT_TRUE(isWhite(pixelAt(image, x, y))) << label << " at " << x << "," << y;
        }
    }
    const double middleX = bar.x + 1;
    for (double y = 0; y < MenuBarIcon::kHeight; ++y) {
        if (y + 1 <= bar.bottom || y >= bar.top) {
            EXPECT_FALSE(isWhite(pixelAt(image, middleX, y))) << label << " outside at " << y;
        }
    }
    const double middleY = std::floor((bar.bottom + bar.top) / 2);
    EXPECT_FALSE(isWhite(pixelAt(image, bar.x - 1, middleY))) << label << " left gap";
    EXPECT_FALSE(isWhite(pixelAt(image, bar.x + kBarWidth, middleY))) << label << " right gap";
}

// The part of the logo's rectangle that no bar reaches in either state.
bool logoAreaIsEmpty(const QImage& image)
{
    for (double y = 0; y < 6; ++y) {
        for (double x = 0; x < MenuBarIcon::kWidth; ++x) {
            if (qAlpha(pixelAt(image, x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

QImage logoArea(const QImage& image)
{
    const double ratio = image.devicePixelRatio();
    return image.copy(0, int((MenuBarIcon::kHeight - 6) * ratio), image.width(), int(6 * ratio));
}

} // namespace

TEST(MenuBarIconTest, IsTwentyTwoByTwentyFourPointsAtTheScreensPixelRatio)
{
    const QImage image = MenuBarIcon().make(false, 0);
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(22, 24));
    EXPECT_GE(image.devicePixelRatio(), 1.0);
}

TEST(MenuBarIconTest, IdleBarsStandAtTheirRestingHeights)
{
    const QImage image = MenuBarIcon().make(false, 0);
    const std::vector<BarSpan> bars = {{3, 11, 15}, {9, 8, 18}, {15, 10, 17}};
    for (size_t i = 0; i < bars.size(); ++i) {
        expectBar(image, bars[i], "idle bar " + std::to_string(i));
    }
}

TEST(MenuBarIconTest, RecordingBarsFollowTheSineAroundTheirCentre)
{
    for (const double phase : {0.0, 0.36, 1.2, 2.4, 5.0}) {
        const QImage image = MenuBarIcon().make(true, phase);
        for (int i = 0; i < 3; ++i) {
            const double height = 2 + 7 * std::abs(std::sin(phase + 1.1 * i));
            const BarSpan bar{3.0 + 6 * i, 13.5 - height / 2, 13.5 + height / 2};
            expectBar(image, bar, "phase " + std::to_string(phase) + " bar " + std::to_string(i));
        }
    }
}

TEST(MenuBarIconTest, TheLogoSitsUnderTheBarsAndChangesWhileRecording)
{
    const QImage idle = MenuBarIcon().make(false, 0);
    const QImage recording = MenuBarIcon().make(true, 0);
    EXPECT_FALSE(logoAreaIsEmpty(idle));
    EXPECT_FALSE(logoAreaIsEmpty(recording));
    EXPECT_NE(logoArea(idle), logoArea(recording));
}

TEST(MenuBarIconTest, MissingLogosLeaveTheBarsAlone)
{
    Q_CLEANUP_RESOURCE(kestro_tray_logos);
    const QImage idle = MenuBarIcon().make(false, 0);
    const QImage recording = MenuBarIcon().make(true, 1.2);
    Q_INIT_RESOURCE(kestro_tray_logos);

    EXPECT_TRUE(logoAreaIsEmpty(idle));
    EXPECT_TRUE(logoAreaIsEmpty(recording));
    expectBar(idle, {9, 8, 18}, "idle middle bar");
    EXPECT_FALSE(logoAreaIsEmpty(MenuBarIcon().make(false, 0)));
}

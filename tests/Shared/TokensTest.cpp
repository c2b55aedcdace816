/*
 * Pins down the design constants and the rules for deriving values from them: colour conversion
 * and mixing, the palettes, text metrics, elevations and the softness of shadows. Most tests
 * compare a token with a literal or with a related token, so changing one colour on its own can
 * break a relation checked here. Text styles run through a table with one row per style. The last
 * test reads pixels of a rendered shadow and compares them with a Gaussian edge.
 */
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSElevationSpec.h"
#include "Shared/Styles/DSShadowCache.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(Color, HexIgnoresTheTopByteAndIsOpaque)
{
    EXPECT_EQ(Color::hex(0x000000), QColor(0, 0, 0));
    EXPECT_EQ(Color::hex(0xFFFFFF), QColor(255, 255, 255));
    // The top byte 0xFF is dropped rather than read as alpha. What remains splits into 0x34, 0xC7
    // and 0x59, that is 52, 199 and 89.
    EXPECT_EQ(Color::hex(0xFF34C759), Color::hex(0x34C759));
    EXPECT_EQ(Color::hex(0xFF34C759).alpha(), 255);
    EXPECT_EQ(Color::hex(0x34C759), QColor(52, 199, 89));
}

TEST(Color, MixedClampsTheWeightAndIsOpaque)
{
    const QColor a(200, 100, 0);
    const QColor b(0, 100, 200, 128);
    // The weight belongs to the first colour: 1.5 is clamped to 1 and gives a, -0.2 is clamped to
    // 0 and gives b. QColor::rgb reports full alpha, so these two comparisons cover the colour
    // channels alone.
    EXPECT_EQ(Color::mixed(a, b, 1.5).rgb(), a.rgb());
    EXPECT_EQ(Color::mixed(a, b, -0.2).rgb(), QColor(0, 100, 200).rgb());
    // Halfway, each channel is the plain average, for example (200 + 0) / 2 = 100. The alpha of
    // 128 in b has no influence, and the result is opaque.
    EXPECT_EQ(Color::mixed(a, b, 0.5), QColor(100, 100, 100));
    EXPECT_EQ(Color::mixed(a, b, 0.5).alpha(), 255);
}

TEST(KSColors, WhitesAndGreyAreExact)
{
    EXPECT_EQ(KSColors::ksCard(), QColor(Qt::white));
    EXPECT_EQ(KSColors::ksBackground(), QColor(Qt::white));
    EXPECT_FLOAT_EQ(KSColors::ksMuted().redF(), 0.4f);
}

TEST(DSColors, PaletteInvariants)
{
    EXPECT_EQ(DSColors::dsSurface(), QColor(Qt::white));
    EXPECT_EQ(DSColors::dsContent().stops().last().second, QColor(Qt::white));
    EXPECT_EQ(DSColors::dsContent().stops().first().second, DSColors::dsBrandTint());
    // Fatal on a mismatch, because the next check reads index 4.
    ASSERT_EQ(DSColors::dsHeatmap().size(), 5);
    EXPECT_EQ(DSColors::dsHeatmap().at(4), DSColors::dsBrand());
    // Colour channels have finite steps: in 8 bits 0.22 becomes 56 / 255, about 0.2196, so the
    // check needs a tolerance.
    EXPECT_NEAR(DSColors::dsBackdrop().alphaF(), 0.22, 0.005);
    EXPECT_EQ(DSColors::dsBackdrop().rgb(), QColor(28, 24, 48).rgb());
    EXPECT_EQ(DSColors::dsSheetShadow().alpha(), 255);
    EXPECT_EQ(DSColors::dsLineBase(), QColor(24, 20, 50));
    EXPECT_EQ(DSColors::dsShadowBase(), QColor(20, 18, 40));
    EXPECT_EQ(DSColors::dsInk(), QColor(0x1B, 0x1A, 0x20));
    EXPECT_EQ(DSColors::dsRecording(), QColor(0xFF, 0x5A, 0x52));
}

// Expected metrics of one text style. Tracking and extra spacing are the final amounts for the
// given size, not the ratios they come from.
struct StyleCase
{
    DSTextStyle style;
    double size;
    double tracking;
    double extraSpacing;
    bool uppercase;
};

class DSTextStyleTable : public ::testing::TestWithParam<StyleCase>
{};

TEST_P(DSTextStyleTable, DerivedMetrics)
{
    const StyleCase& c = GetParam();
    const DSTextSpec textSpec = DSTextSpec::of(c.style);
    EXPECT_DOUBLE_EQ(textSpec.size, c.size);
    EXPECT_NEAR(textSpec.trackingPoints(), c.tracking, 1e-9);
    EXPECT_NEAR(textSpec.extraLineSpacing(), c.extraSpacing, 1e-9);
    // Capitals come from the font's capitalisation setting, so the text itself keeps its original
    // case.
    EXPECT_EQ(textSpec.font().capitalization() == QFont::AllUppercase, c.uppercase);
}

// The amounts scale with the size. h1 has -0.66 at 44, a ratio of -0.015, and the three uppercase
// styles share 0.09, for example 0.99 / 11. Extra spacing works the same way: 4.2 / 14 is 0.3 for
// lead and 2.875 / 11.5 is 0.25 for hint. Changing a size therefore means recalculating its row.
INSTANTIATE_TEST_SUITE_P(Scale, DSTextStyleTable,
                         ::testing::Values(StyleCase{DSTextStyle::h1, 44, -0.66, 0, false},
                                           StyleCase{DSTextStyle::lead, 14, 0, 4.2, false},
                                           StyleCase{DSTextStyle::statLarge, 31, -0.62, 0, false},
                                           StyleCase{DSTextStyle::statMedium, 32, -0.8, 0, false},
                                           StyleCase{DSTextStyle::eyebrow, 11, 0.99, 0, true},
                                           StyleCase{DSTextStyle::label, 10.5, 0.945, 0, true},
                                           StyleCase{DSTextStyle::labelSmall, 10, 0.9, 0, true},
                                           StyleCase{DSTextStyle::bodyLarge, 14, 0, 4.9, false},
                                           StyleCase{DSTextStyle::hint, 11.5, 0, 2.875, false},
                                           StyleCase{DSTextStyle::sheetTitle, 22, -0.22, 0, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DSTextStyle, NumericDigitsShareOneAdvance)
{
    // Passing true asks for the numeric variant of the font. Equal digit widths keep a changing
    // figure, such as a running count, from shifting sideways.
    const QFontMetricsF metrics(DSTextSpec::of(DSTextStyle::statLarge).font(true));
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), zero) << digit;
    }
}

TEST(DSTextStyle, CaptionControlAndControlStrongDifferOnlyInWeight)
{
    const DSTextSpec caption = DSTextSpec::of(DSTextStyle::caption);
    const DSTextSpec control = DSTextSpec::of(DSTextStyle::control);
    const DSTextSpec strong = DSTextSpec::of(DSTextStyle::controlStrong);
    EXPECT_EQ(caption.size, 12);
    EXPECT_EQ(control.size, 12);
    EXPECT_EQ(strong.size, 12);
    // The sizes are equal, so weight has to tell the three apart, in strictly rising order.
    EXPECT_LT(caption.weight, control.weight);
    EXPECT_LT(control.weight, strong.weight);
}

TEST(DSElevation, OnlyCardHoverHasTwoVisibleShadows)
{
    for (DSElevation e :
         {DSElevation::card, DSElevation::cardHover, DSElevation::row, DSElevation::rowHover,
          DSElevation::pill, DSElevation::selected, DSElevation::control, DSElevation::content}) {
        const DSElevationSpec elevationSpec = DSElevationSpec::of(e);
        // Comparing the two bools checks both directions: cardHover must show its second shadow
        // and the other listed elevations must not.
        EXPECT_EQ(elevationSpec.shadows[1].isVisible(), e == DSElevation::cardHover);
    }
    const DSElevationSpec hover = DSElevationSpec::of(DSElevation::cardHover);
    EXPECT_NEAR(hover.shadows[0].color.alphaF(), 0.10, 0.005);
    EXPECT_EQ(hover.shadows[0].blur, 12);
    EXPECT_EQ(hover.shadows[0].y, 10);
    // Compares the colour without alpha, so the ring may be a translucent brand colour.
    EXPECT_EQ(DSElevationSpec::of(DSElevation::rowHover).ring.rgb(), DSColors::dsBrand().rgb());
    // Together with the loop above, this means a row at rest shows neither of these two shadows.
    EXPECT_FALSE(DSElevationSpec::of(DSElevation::row).shadows[0].isVisible());
}

} // namespace

// A shadow's soft edge follows a Gaussian whose standard deviation is half the blur radius: half
// strength on the shape's edge, about a tenth a little over one standard deviation outside.
TEST(DSShadowCache, TheSoftEdgeHasTheBlurRadiusAsked)
{
    // Black, blur radius 5 and no vertical shift, so alpha alone describes the strength and the
    // edge stays where the shape is.
    const DSShadow shadow{QColor(0, 0, 0), 5, 0};
    QPointF origin;
    const QImage image = DSShadowCache::pixmap(QSizeF(100, 40), 0, shadow, 1.0, &origin).toImage();
    // The origin is negative, because the image starts outside the shape to make room for the
    // blur. Negating it gives the column of the shape's left edge.
    const int edge = int(-origin.x());
    // Halfway down the 40 px shape. The corners are 20 px away, eight standard deviations, so they
    // don't disturb the profile along this row.
    const int row = int(-origin.y()) + 20;
    const auto alphaAt = [&](int x) { return qAlpha(image.pixel(x, row)); };

    // The wide tolerance is needed because a pixel covers a span of the slope: its centre lies
    // half a pixel inside the edge, where a Gaussian gives about 148 rather than 128.
    EXPECT_NEAR(alphaAt(edge), 128, 30) << "half strength at the edge";
    // sigma 2.5: three pixels out lies at 1.2 sigma, where a Gaussian edge has about 11 % left.
    EXPECT_NEAR(alphaAt(edge - 3), 0.115 * 255, 12);
    // The first column must be fully transparent: the margin has to be wide enough for the blur to
    // fade out instead of being cut off.
    EXPECT_EQ(alphaAt(0), 0);
}

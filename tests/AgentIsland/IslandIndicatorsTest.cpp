/*
 * Checks the small moving indicators as plain functions of time, with no widget or timer running.
 */
#include "Features/AgentIsland/IslandIndicators.h"

#include <array>

#include <gtest/gtest.h>

TEST(PhaseGlyph, MotionsAreFunctionsOfTheClock)
{
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(Bars::height(i, 123.4, false), 6);
        // The seven heights repeat, so bar 7 is as tall as bar 0; in motion a bar keeps between
        // 35% and 100% of its height.
        const double base = std::array{8, 14, 18, 12, 16, 18, 10}[size_t(i % 7)];
        for (double t = 0; t < 3; t += 0.01) {
            const double h = Bars::height(i, t, true);
            EXPECT_GE(h, 0.35 * base - 1e-9);
            EXPECT_LE(h, base + 1e-9);
        }
    }
    EXPECT_NEAR(PhaseGlyph::arrowOffset(5), -3, 1e-9);
    EXPECT_NEAR(PhaseGlyph::arrowOffset(5.5), 3, 1e-9);
    EXPECT_NEAR(PhaseGlyph::pulse(1.4 * 3), 0.5, 1e-9);
    EXPECT_NEAR(Dots::hop(0, 11 + 0.2 * 1.1), 1, 1e-9);
    EXPECT_DOUBLE_EQ(Dots::hop(0, 11 + 0.5 * 1.1), 0);
    EXPECT_TRUE(Caret::lit(10.2));
    EXPECT_FALSE(Caret::lit(10.7));
}

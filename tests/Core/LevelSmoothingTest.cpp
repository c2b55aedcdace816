/*
 * Checks that smoothedLevel covers 0.6 of a rise and 0.25 of a fall: 0.2 to 0.4 gives 0.32, and
 * 0.4 to 0.2 gives 0.35.
 */
#include "Core/Base/LevelSmoothing.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

TEST(LevelSmoothingTest, RisesFastAndFallsSlowly)
{
    const std::vector<std::tuple<float, float, float>> cases = {
        {0.0f, 1.0f, 0.6f}, {1.0f, 0.0f, 0.75f}, {0.5f, 0.5f, 0.5f}, {0.2f, 0.4f, 0.32f}, {0.4f, 0.2f, 0.35f},
    };
    for (const auto& [current, level, expected] : cases) {
        EXPECT_NEAR(smoothedLevel(current, level), expected, 1e-6) << current << " <- " << level;
    }
}

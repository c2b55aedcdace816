#pragma once

// Corner radii of the design system, in points.
struct DSRadius
{
    static constexpr double small = 7;
    static constexpr double nav = 9;
    static constexpr double field = 10;
    static constexpr double content = 11;
    static constexpr double card = 12;
    static constexpr double block = 13;
};

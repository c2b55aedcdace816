#pragma once

class QGridLayout;

// Layout constants of the D2 kit: two flexible card columns 15 pt apart, three statistics
// columns 14 pt apart, and the 940 pt content column.
struct D2Layout
{
    static constexpr int d2GridColumnCount = 2;
    static constexpr int d2GridSpacing = 15;
    static constexpr int homeStatsColumnCount = 3;
    static constexpr int homeStatsSpacing = 14;
    static constexpr int d2ContentMaxWidth = 940;
    static constexpr int minimumColumnWidth = 10;

    // Equal flexible columns with the given spacing.
    static void applyColumns(QGridLayout* grid, int columns, int spacing);
    static void applyD2GridColumns(QGridLayout* grid)
    {
        applyColumns(grid, d2GridColumnCount, d2GridSpacing);
    }
    static void applyHomeStatsColumns(QGridLayout* grid)
    {
        applyColumns(grid, homeStatsColumnCount, homeStatsSpacing);
    }
};

#pragma once

#include <QColor>
#include <QList>
#include <QStringList>

// The activity grid's constants: 53 week columns of 7 days, Sunday first, and the colour of
// each activity level.
class UsageHeatmap
{
public:
    UsageHeatmap() = delete;

    static constexpr int weeks = 53;
    static constexpr int rows = 7;
    static constexpr int cellCount = weeks * rows;

    // The row labels, Sunday first.
    static QStringList days();

    // A fixed sample of levels in the grid's order (index = week × 7 + day): busy last eight
    // weeks, lighter five weeks before them, nothing earlier. The same on every call.
    static QList<int> placeholderLevels(int weekCount = weeks);

    // The fill of a level; below 0 shows as 0, above 4 as 4.
    static QColor color(int level);
};

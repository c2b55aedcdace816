/*
 * Supplies the activity grid's row labels, sample levels and fills through static functions that
 * keep no state.
 */
#include "Features/Usage/UsageHeatmap.h"

#include "Shared/Styles/DSColors.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

QStringList UsageHeatmap::days()
{
    return {
        QCoreApplication::translate("UsageHeatmap", "Вс"), QCoreApplication::translate("UsageHeatmap", "Пн"),
        QCoreApplication::translate("UsageHeatmap", "Вт"), QCoreApplication::translate("UsageHeatmap", "Ср"),
        QCoreApplication::translate("UsageHeatmap", "Чт"), QCoreApplication::translate("UsageHeatmap", "Пт"),
        QCoreApplication::translate("UsageHeatmap", "Сб")};
}

namespace {

int sampleLevel(int week, int weekCount, double s)
{
    // For 53 weeks this branch takes columns 45 to 52 and the next one 40 to 44. A sample of 0.75
    // gives level 3 here, 1 there and 0 in older weeks.
    if (week >= weekCount - 8) {
        return s > 0.78 ? 4 : s > 0.6 ? 3 : s > 0.4 ? 2 : s > 0.22 ? 1 : 0;
    }
    if (week >= weekCount - 13) {
        return s > 0.85 ? 2 : s > 0.7 ? 1 : 0;
    }
    return 0;
}

} // namespace

QList<int> UsageHeatmap::placeholderLevels(int weekCount)
{
    QList<int> levels;
    levels.reserve(std::max(0, weekCount) * rows);
    for (int week = 0; week < weekCount; ++week) {
        for (int day = 0; day < rows; ++day) {
            // The fractional part of a scaled sine serves as a pseudo-random number: it lies
            // between 0 and 1 and depends on the cell's index alone.
            const double x = std::sin(double(week * rows + day) * 12.9898) * 43758.5453;
            levels.append(sampleLevel(week, weekCount, x - std::floor(x)));
        }
    }
    return levels;
}

QColor UsageHeatmap::color(int level)
{
    const QList<QColor> colors = DSColors::dsHeatmap();
    return colors[std::clamp(level, 0, int(colors.size()) - 1)];
}

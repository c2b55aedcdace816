#pragma once

#include <QColor>

// One drop shadow: colour (opacity already applied), blur radius and vertical offset in points.
struct DSShadow
{
    QColor color;
    double blur = 0;
    double y = 0;

    bool isVisible() const { return color.alpha() > 0 && (blur > 0 || y != 0); }
};

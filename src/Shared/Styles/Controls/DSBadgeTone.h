#pragma once

#include <QColor>

// The four tones of a badge, each a (fill, text) pair of palette colours.
enum class DSBadgeTone
{
    brand,
    warning,
    success,
    neutral
};

struct DSBadgeColors
{
    QColor fill;
    QColor text;

    static DSBadgeColors of(DSBadgeTone tone);
};

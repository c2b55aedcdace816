#pragma once

#include "DSTextStyle.h"

#include <QFont>

#include <optional>

// What a text style sets: size in points, weight, tracking as a fraction of the size, an
// optional line height as a multiple of the size, and capitals.
struct DSTextSpec
{
    double size = 13;
    QFont::Weight weight = QFont::Normal;
    double trackingEm = 0;
    std::optional<double> lineHeight;
    bool uppercase = false;

    static DSTextSpec of(DSTextStyle style);

    double trackingPoints() const { return trackingEm * size; }
    // Only multiples above 1.2 add space; never negative.
    double extraLineSpacing() const;
    // The style's font with tracking and capitals applied. With `numeric` every digit takes
    // the same advance, so a figure that counts up keeps its width.
    QFont font(bool numeric = false) const;
};

#pragma once

#include "DSElevation.h"
#include "DSShadow.h"

#include <array>

// The ring and the two shadow layers of an elevation. Every surface has exactly two shadow
// layers; an elevation with fewer shadows fills the rest with invisible ones.
struct DSElevationSpec
{
    QColor ring;
    std::array<DSShadow, 2> shadows;

    static DSElevationSpec of(DSElevation elevation);
};

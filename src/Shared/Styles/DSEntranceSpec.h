#pragma once

#include "DSAnimation.h"
#include "DSEntrance.h"

// The character of an entrance kind: its default duration, its curve and where it starts.
struct DSEntranceSpec
{
    double defaultDuration = 0.55;
    double hiddenOffsetY = 0;
    double hiddenScale = 1;

    static DSEntranceSpec of(DSEntrance kind);
    static DSAnimation animation(DSEntrance kind, double duration);
};

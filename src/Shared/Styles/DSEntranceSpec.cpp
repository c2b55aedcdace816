/*
 * Holds two parallel tables for entrances: where each kind starts and how long it takes by
 * default, and which curve it follows for a given duration.
 */
#include "DSEntranceSpec.h"

DSEntranceSpec DSEntranceSpec::of(DSEntrance kind)
{
    switch (kind) {
    case DSEntrance::rise:
        return {0.55, 14, 1};
    case DSEntrance::fade:
        return {0.5, 0, 1};
    case DSEntrance::pop:
        return {0.45, 0, 0.55};
    case DSEntrance::sheet:
        // The values are duration, offset and scale: a sheet starts 18 units lower at 97 % size
        // and settles in 0.32 s.
        return {0.32, 18, 0.97};
    case DSEntrance::cell:
        return {0.5, 0, 0.2};
    }
    return {};
}

DSAnimation DSEntranceSpec::animation(DSEntrance kind, double duration)
{
    switch (kind) {
    case DSEntrance::rise:
        return DSAnimation::dsStandard(duration);
    case DSEntrance::fade:
        return DSAnimation::dsEase(duration);
    case DSEntrance::pop:
        return DSAnimation::dsOvershoot(duration);
    case DSEntrance::sheet:
        return DSAnimation::dsSnappy(duration);
    case DSEntrance::cell:
        return DSAnimation::dsSnappy(duration);
    }
    return DSAnimation::dsStandard(duration);
}

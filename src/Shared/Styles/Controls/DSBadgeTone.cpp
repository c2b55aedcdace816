/*
 * Maps each badge tone to its fill and text colours, asking the palette anew at every call.
 */
#include "DSBadgeTone.h"

#include "Shared/Styles/DSColors.h"

DSBadgeColors DSBadgeColors::of(DSBadgeTone tone)
{
    switch (tone) {
    case DSBadgeTone::brand:
        return {DSColors::dsBrandSoft(), DSColors::dsBrandDeep()};
    case DSBadgeTone::warning:
        return {DSColors::dsWarningSoft(), DSColors::dsWarning()};
    case DSBadgeTone::success:
        return {DSColors::dsSuccessSoft(), DSColors::dsSuccess()};
    case DSBadgeTone::neutral:
        return {DSColors::dsTagFill(), DSColors::dsMuted()};
    }
    // Reached only by a value outside the enumerators, which is then shown as brand.
    return {DSColors::dsBrandSoft(), DSColors::dsBrandDeep()};
}

/*
 * Turns an elevation into ready-to-paint values: a ring colour and two shadow layers, built by
 * small helpers that apply an opacity to a palette base colour. It keeps no state, so equal
 * elevations give equal specs.
 */
#include "DSElevationSpec.h"

#include "DSColors.h"
#include "Shared/Extensions/Color.h"

namespace {

DSShadow shadow(double opacity, double blur, double y)
{
    return {Color::withOpacity(DSColors::dsShadowBase(), opacity), blur, y};
}

// Fully transparent with no blur or offset, so it fills a layer without showing.
DSShadow none()
{
    return {QColor(0, 0, 0, 0), 0, 0};
}

QColor line(double opacity)
{
    return Color::withOpacity(DSColors::dsLineBase(), opacity);
}
QColor shadowRing(double opacity)
{
    return Color::withOpacity(DSColors::dsShadowBase(), opacity);
}

} // namespace

DSElevationSpec DSElevationSpec::of(DSElevation elevation)
{
    switch (elevation) {
    case DSElevation::card:
        return {line(0.09), {shadow(0.04, 1, 1), none()}};
    case DSElevation::cardHover:
        return {line(0.09), {shadow(0.10, 12, 10), shadow(0.06, 3, 2)}};
    case DSElevation::row:
        return {line(0.10), {none(), none()}};
    case DSElevation::rowHover:
        // The one ring tinted with the brand colour; the others use the line or shadow base.
        return {Color::withOpacity(DSColors::dsBrand(), 0.45), {shadow(0.05, 4, 2), none()}};
    case DSElevation::pill:
        return {shadowRing(0.07), {shadow(0.06, 1, 1), none()}};
    case DSElevation::selected:
        return {shadowRing(0.06), {shadow(0.07, 1, 1), none()}};
    case DSElevation::control:
        return {line(0.08), {none(), none()}};
    case DSElevation::content:
        return {line(0.07), {none(), none()}};
    }
    // Reached only by a value outside the enumeration, which gets the card ring without shadows.
    return {line(0.09), {none(), none()}};
}

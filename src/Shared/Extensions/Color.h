#pragma once

#include <QColor>

// Colour helpers every view uses: an opaque sRGB colour from a 0xRRGGBB value and a
// channel-wise blend of two colours.
class Color
{
public:
    // Red is bits 16-23, green 8-15, blue 0-7. The top byte is ignored: there is no alpha.
    static QColor hex(quint32 value);

    // amount (clamped to 0..1) is the weight of `receiver`: 1 gives the receiver, 0 `other`.
    // The result is opaque whatever the inputs' opacities.
    static QColor mixed(const QColor& receiver, const QColor& other, double amount);

    // Straight interpolation of all four channels, t in 0..1 (an animation between two looks).
    static QColor interpolate(const QColor& from, const QColor& to, double t);

    // The same colour with its alpha multiplied by `opacity`.
    static QColor withOpacity(const QColor& color, double opacity);
};

/*
 * Makes and blends QColor values with functions that keep no state. Both blends convert their
 * inputs to RGB first and clamp the factor to 0..1, so a colour held in another model, such as
 * HSV, still blends by its RGB channels. The weights run opposite ways: 1 means all `receiver` in
 * mixed() but all `to` in interpolate().
 */
#include "Color.h"

#include <algorithm>

QColor Color::hex(quint32 value)
{
    const int red = static_cast<int>((value >> 16) & 0xFF);
    const int green = static_cast<int>((value >> 8) & 0xFF);
    const int blue = static_cast<int>(value & 0xFF);
    return QColor(red, green, blue);
}

QColor Color::mixed(const QColor& receiver, const QColor& other, double amount)
{
    const double t = std::min(std::max(amount, 0.0), 1.0);
    const QColor a = receiver.toRgb();
    const QColor b = other.toRgb();
    const auto blend = [t](double x, double y) { return x * t + y * (1.0 - t); };
    return QColor::fromRgbF(static_cast<float>(blend(a.redF(), b.redF())),
                            static_cast<float>(blend(a.greenF(), b.greenF())),
                            static_cast<float>(blend(a.blueF(), b.blueF())), 1.0f);
}

QColor Color::withOpacity(const QColor& color, double opacity)
{
    QColor result = color;
    // Scales the alpha instead of replacing it: 0.5 with opacity 0.5 gives 0.25.
    result.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return result;
}

QColor Color::interpolate(const QColor& from, const QColor& to, double t)
{
    const double k = std::clamp(t, 0.0, 1.0);
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto mix = [k](float x, float y) { return static_cast<float>(x + (y - x) * k); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

/*
 * Picks the error colour and computes the capsule's width from the items beside its centre.
 */
#include "Models/Indicator/IndicatorStyle.h"

#include <algorithm>
#include <numeric>

namespace {

double sideWidth(const std::vector<double>& items)
{
    return std::accumulate(items.begin(), items.end(), 0.0,
                           [](double sum, double item) { return sum + item + IndicatorStyle::gap; });
}

} // namespace

QColor IndicatorStyle::tone(OverlayError::Tone tone)
{
    return tone == OverlayError::Tone::Network ? amber : red;
}

double IndicatorStyle::capsuleWidth(double centre, const std::vector<double>& left,
                                    const std::vector<double>& right)
{
    // With a centre of 80, one 30-wide item on the left and none on the right: 80 + 2 * (30 + 8) +
    // 2 * 14 = 184.
    return centre + 2 * std::max(sideWidth(left), sideWidth(right)) + 2 * padH;
}

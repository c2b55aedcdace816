#include "DSAnimation.h"

#include <cmath>

namespace {

// Closed form of x'' = -k x - c x' with x(0) = 1, x'(0) = 0, as progress 1 - x over 0.5 s.
qreal springProgress(qreal t)
{
    constexpr double k = 380.0;
    constexpr double c = 22.0;
    constexpr double seconds = 0.5;
    const double omega0 = std::sqrt(k);
    const double zeta = c / (2.0 * omega0);
    const double omegaD = omega0 * std::sqrt(1.0 - zeta * zeta);
    const double time = t * seconds;
    const double envelope = std::exp(-zeta * omega0 * time);
    const double x = envelope * (std::cos(omegaD * time) + zeta * omega0 / omegaD * std::sin(omegaD * time));
    return t >= 1.0 ? 1.0 : 1.0 - x;
}

} // namespace

DSAnimation DSAnimation::cubic(QPointF c1, QPointF c2, double duration)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return {curve, duration};
}

DSAnimation DSAnimation::dsStandard(double duration)
{
    return cubic({0.2, 0.8}, {0.25, 1.0}, duration);
}
DSAnimation DSAnimation::dsSnappy(double duration)
{
    return cubic({0.2, 0.9}, {0.25, 1.0}, duration);
}
DSAnimation DSAnimation::dsOvershoot(double duration)
{
    return cubic({0.2, 1.2}, {0.3, 1.0}, duration);
}
DSAnimation DSAnimation::dsEase(double duration)
{
    return cubic({0.25, 0.1}, {0.25, 1.0}, duration);
}
DSAnimation DSAnimation::dsCountUp()
{
    return cubic({0.33, 1.0}, {0.68, 1.0}, 1.05);
}
DSAnimation DSAnimation::dsHover()
{
    return dsStandard(0.18);
}
DSAnimation DSAnimation::dsToggle()
{
    return dsStandard(0.22);
}

DSAnimation DSAnimation::spring(double duration)
{
    QEasingCurve curve;
    curve.setCustomType(&springProgress);
    return {curve, duration};
}

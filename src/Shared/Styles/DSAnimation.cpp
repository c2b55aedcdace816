#include "DSAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Position (1 at rest before the move, 0 at the target) and velocity of a unit spring released at
// time 0, for the underdamped and the critically damped case.
struct SpringState
{
    double position;
    double velocity;
};

SpringState springAt(double time, double omega, double zeta)
{
    if (zeta >= 1.0) {
        const double envelope = std::exp(-omega * time);
        return {(1.0 + omega * time) * envelope, -omega * omega * time * envelope};
    }
    const double omegaD = omega * std::sqrt(1.0 - zeta * zeta);
    const double envelope = std::exp(-zeta * omega * time);
    const double position =
        envelope * (std::cos(omegaD * time) + zeta * omega / omegaD * std::sin(omegaD * time));
    const double velocity = -envelope * omega * omega / omegaD * std::sin(omegaD * time);
    return {position, velocity};
}

// Closed form of x'' = -k x - c x' with x(0) = 1, x'(0) = 0, as progress 1 - x over 0.5 s.
qreal springProgress(qreal t)
{
    if (t >= 1.0) {
        return 1.0;
    }
    constexpr double k = 380.0;
    constexpr double c = 22.0;
    constexpr double seconds = 0.5;
    const double omega0 = std::sqrt(k);
    const double zeta = c / (2.0 * omega0);
    return 1.0 - springAt(t * seconds, omega0, zeta).position;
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

DSAnimation DSAnimation::spring(double response, double dampingFraction)
{
    // Qt's spline keeps room for ten segments and writes past it for more.
    constexpr int kSegments = 10;
    constexpr double kRest = 1000.0;
    const double omega = 2.0 * std::numbers::pi / std::max(response, 0.01);
    const double zeta = std::clamp(dampingFraction, 0.05, 1.0);
    const double amplitude = zeta < 1.0 ? 1.0 / std::sqrt(1.0 - zeta * zeta) : 2.0;
    const double seconds = std::log(kRest * amplitude) / (zeta * omega);
    // QEasingCurve takes no state in custom curves, so the spring is laid down as a chain of cubic
    // segments that match its value and slope at every joint.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    const double step = 1.0 / kSegments;
    SpringState from = springAt(0.0, omega, zeta);
    for (int i = 1; i <= kSegments; ++i) {
        // The chain must end exactly at (1, 1), or Qt ignores it.
        const double p0 = double(i - 1) / kSegments;
        const double p1 = i == kSegments ? 1.0 : double(i) / kSegments;
        const SpringState to = springAt(p1 * seconds, omega, zeta);
        const double y0 = 1.0 - from.position;
        const double y1 = i == kSegments ? 1.0 : 1.0 - to.position;
        const double slope0 = -from.velocity * seconds;
        const double slope1 = i == kSegments ? 0.0 : -to.velocity * seconds;
        curve.addCubicBezierSegment(QPointF(p0 + step / 3.0, y0 + slope0 * step / 3.0),
                                    QPointF(p1 - step / 3.0, y1 - slope1 * step / 3.0), QPointF(p1, y1));
        from = to;
    }
    return {curve, seconds};
}

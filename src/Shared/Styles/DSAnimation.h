#pragma once

#include <QEasingCurve>
#include <QPointF>

// A timed cubic timing curve: the motion tokens of the design system. Every animation of the
// controls is one of these; none repeats or reverses.
struct DSAnimation
{
    QEasingCurve curve;
    double duration = 0; // seconds

    static DSAnimation dsStandard(double duration = 0.55);
    static DSAnimation dsSnappy(double duration = 0.32);
    // Its first control point lies above 1: the value passes its target before settling.
    static DSAnimation dsOvershoot(double duration = 0.45);
    static DSAnimation dsEase(double duration = 0.5);
    static DSAnimation dsCountUp();
    static DSAnimation dsHover();
    static DSAnimation dsToggle();
    // A damped spring (stiffness 380, damping 22, unit mass) for panels that settle with a
    // small bounce; the curve runs until the oscillation has died out.
    static DSAnimation spring(double duration = 0.5);
    // A damped spring given by its response (the period of the undamped oscillation, seconds) and
    // its damping fraction (1 settles without passing the target, less overshoots). The animation
    // lasts until the motion has died down to a thousandth of its distance.
    static DSAnimation spring(double response, double dampingFraction);

    static DSAnimation cubic(QPointF c1, QPointF c2, double duration);

    int durationMs() const { return static_cast<int>(duration * 1000.0 + 0.5); }
    double valueAt(double progress) const { return curve.valueForProgress(progress); }
};

#pragma once

#include <QVariantAnimation>

// The island's moves run a linear progress from 0 to 1 and apply their curve to it by hand, so a
// spring that passes its target keeps its shape.
namespace IslandProgress {

inline qreal lerp(qreal from, qreal to, qreal t)
{
    return from + (to - from) * t;
}

inline QVariantAnimation* linearRun(QObject* parent)
{
    auto* run = new QVariantAnimation(parent);
    run->setStartValue(0.0);
    run->setEndValue(1.0);
    run->setEasingCurve(QEasingCurve::Linear);
    return run;
}

} // namespace IslandProgress

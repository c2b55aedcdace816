#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

// Three still dots: the resting capsule.
class IdleDots
{
public:
    static constexpr double kDiameter = 4;
    static constexpr double kSpacing = 3;

    static QSizeF size();
    // Centred in `frame`.
    static void paint(QPainter& painter, const QRectF& frame);
};

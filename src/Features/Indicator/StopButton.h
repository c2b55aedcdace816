#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The round stop control: a disc of the given colour with a white rounded square and a permanent
// pulsing ring of the same colour. No hover effect.
class StopButton
{
public:
    static constexpr double kDiameter = 30;

    static void paint(QPainter& painter, const QRectF& disc, const QColor& color, double time);
};

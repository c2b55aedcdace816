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
    // Without its ring: where a window shows only what it draws at least half opaque (an overlay
    // cut to its outline without a compositor), the ring, never that opaque, would not show.
    static void paintWithoutRing(QPainter& painter, const QRectF& disc, const QColor& color);
};

#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// A share or progress bar: a rounded track in the track colour with the filled part from its
// left end in the given colour. The fill's ends stay round however short it is.
class DSTrackPainter
{
public:
    // fraction is clamped to 0...1; nothing is filled at 0.
    static void paint(QPainter& painter, const QRectF& track, double fraction, const QColor& fill);
};

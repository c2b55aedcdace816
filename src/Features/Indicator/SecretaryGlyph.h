#pragma once

#include <QRectF>

class QPainter;

// The secretary's target: a white dot in an ink ring in a white ring, 15 points across.
class SecretaryGlyph
{
public:
    // Centred in `frame`.
    static void paint(QPainter& painter, const QRectF& frame);
};

#pragma once

#include "DSElevation.h"

#include <QColor>
#include <QRectF>

class QPainter;

// Paints design-system surfaces: a filled rounded rectangle (or capsule) with a 0.5 pt ring
// along the inside of its outline, and the elevation's two shadow layers. The surface never
// grows its content: the ring lies inside the rectangle and the shadows outside it.
class DSSurfacePainter
{
public:
    static constexpr double kHairline = 0.5;

    static void paintShadows(QPainter& painter, const QRectF& rect, double radius, DSElevation elevation);
    static void paintBody(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                          DSElevation elevation);
    // A filled rounded rectangle with a ring of `ringWidth` along the inside of its outline.
    static void paintOutlined(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                              const QColor& ring, double ringWidth = kHairline);
    // Both of the above, shadows first.
    static void paint(QPainter& painter, const QRectF& rect, double radius, DSElevation elevation,
                      const QColor& fill);

    // A stroke of `width` lying entirely inside the rounded rectangle.
    static void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color,
                             double width = kHairline);
    static double capsuleRadius(const QRectF& rect) { return rect.height() / 2.0; }
};

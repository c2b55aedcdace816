/*
 * Builds a surface in layers: the elevation's shadows, then the fill, then a ring stroked over the
 * fill's edge. The elevation supplies the shadows and the ring colour, while the caller chooses
 * the fill.
 */
#include "DSSurfacePainter.h"

#include "DSElevationSpec.h"
#include "DSShadowCache.h"

#include <QPainter>

#include <algorithm>

void DSSurfacePainter::paintShadows(QPainter& painter, const QRectF& rect, double radius,
                                    DSElevation elevation)
{
    const DSElevationSpec elevationSpec = DSElevationSpec::of(elevation);
    for (const DSShadow& shadow : elevationSpec.shadows) {
        DSShadowCache::paint(painter, rect, radius, shadow);
    }
}

void DSSurfacePainter::paintBody(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                                 DSElevation elevation)
{
    paintOutlined(painter, rect, radius, fill, DSElevationSpec::of(elevation).ring);
}

void DSSurfacePainter::paintOutlined(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                                     const QColor& ring, double ringWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
    // Drawn after the fill, which would otherwise cover it.
    strokeInside(painter, rect, radius, ring, ringWidth);
}

void DSSurfacePainter::paint(QPainter& painter, const QRectF& rect, double radius, DSElevation elevation,
                             const QColor& fill)
{
    paintShadows(painter, rect, radius, elevation);
    paintBody(painter, rect, radius, fill, elevation);
}

void DSSurfacePainter::strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color,
                                    double width)
{
    // A transparent colour or a width of zero or less draws nothing.
    if (color.alpha() == 0 || width <= 0) {
        return;
    }
    // A pen is centred on its path, so the path moves in by half the width. With width 0.5 and
    // radius 12 it lies 0.25 inside with radius 11.75, and the stroke covers 0 to 0.5 from the
    // edge.
    const double half = width / 2.0;
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    // Stops at 0 for corners tighter than half the stroke.
    const double innerRadius = std::max(0.0, radius - half);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    painter.drawRoundedRect(inner, innerRadius, innerRadius);
    painter.restore();
}

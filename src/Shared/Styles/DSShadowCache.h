#pragma once

#include "DSShadow.h"

#include <QPixmap>
#include <QRectF>

// Pre-blurred shadow images of rounded rectangles, cached by size, radius, blur, colour and
// device pixel ratio. A list of identical rows blurs once and then only blits.
class DSShadowCache
{
public:
    // Draws the shadow cast by a rounded rectangle `rect` (radius `radius`) at its offset.
    static void paint(QPainter& painter, const QRectF& rect, double radius, const DSShadow& shadow);

    // The blurred image and where its top-left corner lies relative to the shape's top-left.
    static QPixmap pixmap(const QSizeF& size, double radius, const DSShadow& shadow, qreal dpr,
                          QPointF* origin);

    static int cachedCount();
    static void clear();
};

#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// The island's palette: near-black surfaces, a lavender accent, four greys and amber, and the
// colours of file kinds; and the outlines of its body and ears.
namespace IslandStyle {

QColor hex(unsigned rgb);
QColor ink();
QColor card();
QColor lavender();
QColor lavenderLight();
QColor muted();
QColor soft();
QColor dim();
QColor off();
QColor amber();
// The colour of a file kind, by its upper-case extension; off() for any other.
QColor ext(const QString& upperExtension);
// The colour at an opacity from 0 to 1.
QColor alpha(const QColor& color, double opacity);

} // namespace IslandStyle

// The outline of the island's body: square top corners, bottom ones rounded by `radius` (at most
// half the width and the whole height).
struct NotchShape
{
    qreal radius = 0;

    QPainterPath path(const QRectF& r) const;
};

// The concave piece that joins the body's top corner to the top of the screen: the left one fills
// the top-right corner of its rectangle outside a quarter ellipse, the right one is its mirror.
struct EarShape
{
    bool left = true;

    QPainterPath path(const QRectF& r) const;
};

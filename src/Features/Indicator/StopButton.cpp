/*
 * Paints the stop control from back to front: shadow and disc first, then the ring, then the white
 * square, which therefore stays on top. Both entry points share the same helpers and keep no
 * state; the ring's phase comes only from the time that the caller passes in.
 */
#include "Features/Indicator/StopButton.h"

#include "Features/Indicator/PulseRing.h"
#include "Shared/Styles/DSShadowCache.h"

#include <QPainter>

namespace {

void paintDisc(QPainter& painter, const QRectF& disc, const QColor& color)
{
    painter.save();
    QColor shadow = color;
    // Scaled from the colour's own alpha, so a half transparent disc gets a shadow of 0.5 * 0.45 =
    // 0.225.
    shadow.setAlphaF(color.alphaF() * 0.45f);
    DSShadowCache::paint(painter, disc, disc.height() / 2, DSShadow{shadow, 6, 3});
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(disc);
    painter.restore();
}

void paintSquare(QPainter& painter, const QRectF& disc)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // A fixed size around the centre: in a disc from 0 to 30 the square runs from 10 to 20.
    const QRectF square(disc.center() - QPointF(5, 5), QSizeF(10, 10));
    painter.drawRoundedRect(square, 3, 3);
    painter.restore();
}

} // namespace

void StopButton::paint(QPainter& painter, const QRectF& disc, const QColor& color, double time)
{
    paintDisc(painter, disc, color);
    PulseRing(color).paint(painter, disc, time);
    paintSquare(painter, disc);
}

void StopButton::paintWithoutRing(QPainter& painter, const QRectF& disc, const QColor& color)
{
    paintDisc(painter, disc, color);
    paintSquare(painter, disc);
}

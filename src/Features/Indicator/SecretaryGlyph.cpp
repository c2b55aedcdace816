/*
 * Paints three discs, largest first, so each leaves a ring of the one beneath: 1.5 points of
 * white, then 2 of ink.
 */
#include "Features/Indicator/SecretaryGlyph.h"

#include "Models/Indicator/IndicatorStyle.h"

#include <QPainter>

void SecretaryGlyph::paint(QPainter& painter, const QRectF& frame)
{
    const QPointF middle = frame.center();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(middle, 7.5, 7.5);
    painter.setBrush(IndicatorStyle::ink);
    painter.drawEllipse(middle, 6.0, 6.0);
    painter.setBrush(Qt::white);
    painter.drawEllipse(middle, 4.0, 4.0);
    painter.restore();
}

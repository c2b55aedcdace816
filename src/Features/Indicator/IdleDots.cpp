/*
 * Draws three equal dots in a row, centred in the frame, and leaves the painter's state as it was.
 */
#include "Features/Indicator/IdleDots.h"

#include "Models/Indicator/IndicatorStyle.h"

#include <QPainter>

QSizeF IdleDots::size()
{
    // The gaps lie only between dots: 3 * 4 + 2 * 3 = 18 wide, 4 high.
    return {3 * kDiameter + 2 * kSpacing, kDiameter};
}

void IdleDots::paint(QPainter& painter, const QRectF& frame)
{
    const QPointF origin = frame.center() - QPointF(size().width() / 2, size().height() / 2);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(IndicatorStyle::idleDots);
    for (int i = 0; i < 3; ++i) {
        painter.drawEllipse(
            QRectF(origin.x() + i * (kDiameter + kSpacing), origin.y(), kDiameter, kDiameter));
    }
    painter.restore();
}

#include "Features/Indicator/StopButton.h"

#include "Features/Indicator/PulseRing.h"
#include "Shared/Styles/DSShadowCache.h"

#include <QPainter>

void StopButton::paint(QPainter& painter, const QRectF& disc, const QColor& color, double time)
{
    painter.save();
    QColor shadow = color;
    shadow.setAlphaF(color.alphaF() * 0.45f);
    DSShadowCache::paint(painter, disc, disc.height() / 2, DSShadow{shadow, 6, 3});
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(disc);
    painter.restore();
    PulseRing(color).paint(painter, disc, time);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QRectF square(disc.center() - QPointF(5, 5), QSizeF(10, 10));
    painter.drawRoundedRect(square, 3, 3);
    painter.restore();
}

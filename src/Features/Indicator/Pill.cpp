#include "Features/Indicator/Pill.h"

#include "Features/Indicator/Model/IndicatorStyle.h"
#include "Shared/Styles/DSShadowCache.h"

#include <QPainter>

void Pill::paint(QPainter& painter, const QRectF& body, const std::optional<QColor>& ring,
                 const Content& content)
{
    const QRectF halo = body.adjusted(-kHalo, -kHalo, kHalo, kHalo);
    painter.save();
    const QRectF shadowShape = ring ? halo : body;
    DSShadowCache::paint(painter, shadowShape, shadowShape.height() / 2,
                         DSShadow{QColor(0, 0, 0, qRound(0.28 * 255)), 5, 3});
    painter.setPen(Qt::NoPen);
    if (ring) {
        painter.setBrush(*ring);
        painter.drawRoundedRect(halo, halo.height() / 2, halo.height() / 2);
    }
    painter.setBrush(IndicatorStyle::ink);
    painter.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    painter.restore();
    if (content) {
        content(painter, body);
    }
    painter.save();
    const QRectF hairline = body.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(255, 255, 255, qRound(0.08 * 255)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(hairline, hairline.height() / 2, hairline.height() / 2);
    painter.restore();
}

QPainterPath Pill::hitShape(const QRectF& body)
{
    QPainterPath path;
    path.addRoundedRect(body, body.height() / 2, body.height() / 2);
    return path;
}

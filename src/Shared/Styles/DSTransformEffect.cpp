#include "DSTransformEffect.h"

#include <QPainter>

#include <algorithm>

DSTransformEffect::DSTransformEffect(QObject* parent) : QGraphicsEffect(parent) {}

void DSTransformEffect::setOpacity(qreal opacity)
{
    setTransform(opacity, m_scale, m_offset);
}

void DSTransformEffect::setScale(qreal scale)
{
    setTransform(m_opacity, scale, m_offset);
}

void DSTransformEffect::setOffset(const QPointF& offset)
{
    setTransform(m_opacity, m_scale, offset);
}

void DSTransformEffect::setTransform(qreal opacity, qreal scale, const QPointF& offset)
{
    const qreal clamped = std::clamp(opacity, 0.0, 1.0);
    if (qFuzzyCompare(clamped, m_opacity) && qFuzzyCompare(scale, m_scale) && offset == m_offset) {
        return;
    }
    // Qt repaints the whole parent when the bounding rectangle changes; a change of opacity, or a
    // shrink that stays within the widget, repaints only the widget's own rectangle.
    const bool sameBounds =
        std::max<qreal>(1.0, scale) == std::max<qreal>(1.0, m_scale) && offset == m_offset;
    m_opacity = clamped;
    m_scale = scale;
    m_offset = offset;
    if (!sameBounds) {
        updateBoundingRect();
    }
    update();
}

bool DSTransformEffect::isIdentity() const
{
    return qFuzzyCompare(m_opacity, 1.0) && qFuzzyCompare(m_scale, 1.0) && m_offset.isNull();
}

void DSTransformEffect::applyTo(QPainter& painter, const QRectF& widgetRect) const
{
    painter.setOpacity(painter.opacity() * m_opacity);
    const QPointF centre = widgetRect.center();
    painter.translate(m_offset + centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-centre);
}

QRectF DSTransformEffect::boundingRectFor(const QRectF& rect) const
{
    const QPointF centre = rect.center();
    const qreal grow = std::max<qreal>(1.0, m_scale);
    QRectF scaled(centre.x() - rect.width() * grow / 2, centre.y() - rect.height() * grow / 2,
                  rect.width() * grow, rect.height() * grow);
    return rect.united(scaled.translated(m_offset)).adjusted(-1, -1, 1, 1);
}

// Always through a snapshot, even unchanged. Drawn in place, the widget's descendants that carry
// an effect of their own (a card's lift inside an entering section inside a sheet) would each
// open a second painter on the device this effect's painter already holds, and paint nothing.
void DSTransformEffect::draw(QPainter* painter)
{
    if (m_opacity <= 0) {
        return;
    }
    QPoint origin;
    const QPixmap snapshot = sourcePixmap(Qt::LogicalCoordinates, &origin, QGraphicsEffect::NoPad);
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    applyTo(*painter, source);
    painter->drawPixmap(origin, snapshot);
    painter->restore();
}

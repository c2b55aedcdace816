/*
 * Paints a round control from back to front and answers hit and hover questions without keeping
 * any state: the caller holds the hovered item and supplies the time.
 */
#include "Features/Indicator/RoundButton.h"

#include "Features/Indicator/PulseRing.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Shared/Styles/DSShadowCache.h"

#include <QLineF>
#include <QPainter>

void RoundButton::paint(QPainter& painter, const QRectF& disc, const std::optional<QColor>& fill,
                        const std::optional<QColor>& ring, double time, const Label& label)
{
    painter.save();
    DSShadowCache::paint(painter, disc, disc.height() / 2,
                         DSShadow{QColor(0, 0, 0, qRound(0.28 * 255)), 5, 3});
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill.value_or(IndicatorStyle::ink));
    painter.drawEllipse(disc);
    painter.restore();
    if (ring) {
        PulseRing(*ring).paint(painter, disc, time);
    }
    if (label) {
        label(painter, disc);
    }
}

// Measures from the centre, so the edge counts and the corners of the square do not: in a 30-point
// disc, a point 11 across and 11 down is about 15.6 away and falls outside.
bool RoundButton::contains(const QRectF& disc, const QPointF& point)
{
    return QLineF(disc.center(), point).length() <= disc.width() / 2;
}

std::optional<CapsuleItem> RoundButton::entered(CapsuleItem item)
{
    return item;
}

std::optional<CapsuleItem> RoundButton::left(std::optional<CapsuleItem> hovered, CapsuleItem item)
{
    return hovered == item ? std::nullopt : hovered;
}

/*
 * Maps an optional brain identifier to one of three line marks and to the disc colour behind it.
 * The identifier is resolved once in the constructor and only the mark is kept, while the colour
 * comes from a static function that callers ask separately with the same identifier.
 */
#include "Features/Indicator/BrainBadge.h"

#include "Models/Indicator/IndicatorStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

BrainBadge::BrainBadge(std::optional<QString> brainID) : m_mark(mark(brainID)) {}

BrainBadge::Mark BrainBadge::mark(const std::optional<QString>& brainID)
{
    // An empty optional never equals a string, so no identifier falls through both tests to the
    // burst.
    if (brainID == QStringLiteral("codex")) {
        return Mark::Ring;
    }
    if (brainID == QStringLiteral("grok")) {
        return Mark::Slash;
    }
    return Mark::Burst;
}

QColor BrainBadge::background(const std::optional<QString>& brainID)
{
    switch (mark(brainID)) {
    case Mark::Ring:
        return Qt::white;
    case Mark::Slash:
        return IndicatorStyle::ink;
    case Mark::Burst:
        break;
    }
    return QColor::fromRgbF(0.851f, 0.467f, 0.341f);
}

QSizeF BrainBadge::size() const
{
    return m_mark == Mark::Ring ? QSizeF(13, 13) : QSizeF(16, 16);
}

void BrainBadge::paint(QPainter& painter, const QRectF& frame) const
{
    const QRectF box(frame.center() - QPointF(size().width() / 2, size().height() / 2), size());
    painter.save();
    painter.setBrush(Qt::NoBrush);
    switch (m_mark) {
    case Mark::Ring:
        // A 2-point line inside the circle's edge.
        painter.setPen(QPen(Qt::black, 2));
        // The pen straddles the outline, so insetting by half its width puts the outer edge
        // exactly on the 13-point box.
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        break;
    case Mark::Slash:
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(box.topLeft() + QPointF(4, 13), box.topLeft() + QPointF(12, 3));
        break;
    case Mark::Burst: {
        QPainterPath rays;
        const QPointF middle = box.topLeft() + QPointF(8, 8);
        for (int i = 0; i < 8; ++i) {
            // The eighth-of-pi offset turns the rays by 22.5 degrees, so none is horizontal or
            // vertical.
            const double angle = i * std::numbers::pi / 4 + std::numbers::pi / 8;
            const QPointF direction(std::cos(angle), std::sin(angle));
            rays.moveTo(middle + 2.2 * direction);
            // The round cap adds 0.9 to the ray's end, reaching 7.3 from the middle and staying
            // within the 8 points available.
            rays.lineTo(middle + 6.4 * direction);
        }
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(rays);
        break;
    }
    }
    painter.restore();
}

/*
 * Draws the four symbols from offsets around the rectangle's centre, scaled by half the requested
 * size, so they keep their proportions at different sizes. The two full-screen symbols share one
 * helper that turns its brackets around by a sign.
 */
#include "Features/MeetingPlayback/PlayerGlyph.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Two corner brackets pointing out (enter) or in (leave), as the arrows of the full-screen symbols.
void paintCornerArrows(QPainter& painter, const QPointF& centre, double half, bool outward,
                       const QColor& color)
{
    QPen pen(color, half * 0.22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double arm = half * 0.55;
    // For half = 10 the upper bracket's corner is at (10, -10) when pointing out and at (1.5,
    // -1.5) when pointing in. The lower one mirrors it through the centre.
    const QPointF topRight =
        outward ? centre + QPointF(half, -half) : centre + QPointF(half * 0.15, -half * 0.15);
    const QPointF bottomLeft =
        outward ? centre + QPointF(-half, half) : centre + QPointF(-half * 0.15, half * 0.15);
    // Turns the arms around: from an outer corner they run back towards the centre, from an inner
    // corner they run away from it.
    const double sign = outward ? 1 : -1;
    painter.drawLine(topRight, topRight + QPointF(-arm * sign, 0));
    painter.drawLine(topRight, topRight + QPointF(0, arm * sign));
    painter.drawLine(bottomLeft, bottomLeft + QPointF(arm * sign, 0));
    painter.drawLine(bottomLeft, bottomLeft + QPointF(0, -arm * sign));
    // The diagonal strokes are the same in both directions. They stop at 0.3 of the half size,
    // which leaves the middle of the symbol open.
    painter.drawLine(centre + QPointF(half * 0.75, -half * 0.75), centre + QPointF(half * 0.3, -half * 0.3));
    painter.drawLine(centre + QPointF(-half * 0.75, half * 0.75), centre + QPointF(-half * 0.3, half * 0.3));
}

} // namespace

// The painter's state is saved and restored, so the caller's pen, brush and render hints survive.
// An opacity set by the caller still applies to the symbol.
void PlayerGlyph::paint(QPainter& painter, Kind kind, const QRectF& rect, double size, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = rect.center();
    const double half = size / 2;
    switch (kind) {
    case Kind::Play: {
        QPainterPath triangle;
        // The left edge is at 0.7 of the half size and the tip at the full half, so the triangle
        // reaches further right than left. Callers shift the rectangle if they want it to look
        // centred.
        triangle.moveTo(centre + QPointF(-half * 0.7, -half));
        triangle.lineTo(centre + QPointF(half, 0));
        triangle.lineTo(centre + QPointF(-half * 0.7, half));
        triangle.closeSubpath();
        painter.fillPath(triangle, color);
        break;
    }
    case Kind::Pause: {
        const double bar = size * 0.28;
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Placed from the outer edges inwards. At size 20 the bars are 5.6 wide and cover -7.5 to
        // -1.9 and 1.9 to 7.5, a gap of 3.8.
        painter.drawRoundedRect(QRectF(centre.x() - half * 0.75, centre.y() - half, bar, size), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(centre.x() + half * 0.75 - bar, centre.y() - half, bar, size), 1.5,
                                1.5);
        break;
    }
    case Kind::EnterFullScreen:
        paintCornerArrows(painter, centre, half, true, color);
        break;
    case Kind::ExitFullScreen:
        paintCornerArrows(painter, centre, half, false, color);
        break;
    }
    painter.restore();
}

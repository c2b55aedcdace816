/*
 * Draws the full track first and then the clamped share of it on top.
 */
#include "Shared/Styles/DSTrackPainter.h"

#include "Shared/Styles/DSColors.h"

#include <QPainter>

#include <algorithm>

void DSTrackPainter::paint(QPainter& painter, const QRectF& track, double fraction, const QColor& fill)
{
    const double radius = track.height() / 2.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsTrack());
    painter.drawRoundedRect(track, radius, radius);
    const double filled = track.width() * std::clamp(fraction, 0.0, 1.0);
    if (filled > 0) {
        painter.setBrush(fill);
        // The horizontal radius shrinks with a short fill: 3 points wide on a track 8 high gives
        // radii of 1.5 and 4, an ellipse.
        painter.drawRoundedRect(QRectF(track.left(), track.top(), filled, track.height()),
                                std::min(radius, filled / 2), radius);
    }
    painter.restore();
}

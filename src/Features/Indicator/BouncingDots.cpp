/*
 * Derives each dot's height and opacity from the time passed in alone, so painting keeps no
 * animation state and any frame can be drawn on its own.
 */
#include "Features/Indicator/BouncingDots.h"

#include <QPainter>

#include <cmath>
#include <numbers>

BouncingDots::BouncingDots(const QColor& color) : m_color(color) {}

QSizeF BouncingDots::size()
{
    return {3 * kDiameter + 2 * kSpacing, kDiameter};
}

BouncingDots::Dot BouncingDots::dot(int index, double time)
{
    const double cycles = (time - 0.16 * index) / 1.1;
    // Taking off the floor keeps the phase in 0 to 1 for negative times too. At time 0.22 dot 0
    // has q = 0.2, the top of its hop: opacity 1, lift 3.
    const double q = cycles - std::floor(cycles);
    const double hop = q < 0.4 ? std::sin(std::numbers::pi * q / 0.4) : 0.0;
    return {0.35 + 0.65 * hop, 3.0 * hop};
}

void BouncingDots::paint(QPainter& painter, const QRectF& frame, double time) const
{
    const QPointF origin = frame.center() - QPointF(size().width() / 2, size().height() / 2);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    const double base = painter.opacity();
    for (int i = 0; i < 3; ++i) {
        const Dot d = dot(i, time);
        painter.setOpacity(base * d.opacity);
        painter.drawEllipse(
            QRectF(origin.x() + i * (kDiameter + kSpacing), origin.y() - d.lift, kDiameter, kDiameter));
    }
    painter.restore();
}

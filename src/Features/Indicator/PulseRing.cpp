#include "Features/Indicator/PulseRing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

PulseRing::PulseRing(const QColor& color) : m_color(color) {}

double PulseRing::phase(double time)
{
    const double cycle = std::fmod(time, kPeriod);
    return (cycle < 0 ? cycle + kPeriod : cycle) / kPeriod;
}

double PulseRing::scale(double time)
{
    return 1.0 + 0.9 * phase(time);
}

double PulseRing::opacity(double time)
{
    return 0.5 * (1.0 - phase(time));
}

void PulseRing::paint(QPainter& painter, const QRectF& frame, double time) const
{
    const double radius = std::min(frame.width(), frame.height()) / 2.0;
    if (radius <= 0) {
        return;
    }
    painter.save();
    painter.translate(frame.center());
    // The whole drawing grows, so the line widens with the ring.
    painter.scale(scale(time), scale(time));
    painter.setOpacity(painter.opacity() * opacity(time));
    painter.setPen(QPen(m_color, 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    painter.restore();
}

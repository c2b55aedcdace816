/*
 * Paints the symbol, then a dot over it whose size and opacity both follow one value, clamped to 0
 * to 1 on construction.
 */
#include "Features/Indicator/ScreenGlyph.h"

#include "Models/Indicator/IndicatorStyle.h"
#include "Shared/Styles/DSIcon.h"

#include <QPainter>

#include <algorithm>

ScreenGlyph::ScreenGlyph(bool isRecording, double dot)
    : m_isRecording(isRecording), m_dot(std::clamp(dot, 0.0, 1.0))
{}

void ScreenGlyph::paint(QPainter& painter, const QRectF& frame) const
{
    QColor symbol = Qt::white;
    symbol.setAlphaF(m_isRecording ? 0.95f : 0.85f);
    DSIcon::paint(painter, frame, QStringLiteral("rectangle.on.rectangle"), 12, symbol, QFont::DemiBold);
    if (m_dot <= 0) {
        return;
    }
    painter.save();
    // The origin moves to the dot's centre before scaling, so the dot grows in place. At 0.5 its
    // outer radius is 2 and its opacity is halved.
    painter.translate(frame.center() + QPointF(8, -8));
    painter.scale(m_dot, m_dot);
    painter.setOpacity(painter.opacity() * m_dot);
    painter.setPen(Qt::NoPen);
    // An ink line 1.5 points wide inside the dot's edge.
    painter.setBrush(IndicatorStyle::ink);
    painter.drawEllipse(QPointF(0, 0), 4.0, 4.0);
    painter.setBrush(IndicatorStyle::red);
    painter.drawEllipse(QPointF(0, 0), 2.5, 2.5);
    painter.restore();
}

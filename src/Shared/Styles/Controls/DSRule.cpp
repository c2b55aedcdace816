/*
 * Draws a line of fractional thickness along the bottom of a widget whose height is that thickness
 * rounded up.
 */
#include "DSRule.h"

#include <QPainter>

#include <cmath>

DSRule::DSRule(const QColor& color, double thickness, QWidget* parent)
    : QWidget(parent), m_color(color), m_thickness(thickness)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::ceil(thickness)));
}

QSize DSRule::sizeHint() const
{
    return QSize(1, static_cast<int>(std::ceil(m_thickness)));
}

void DSRule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A hairline thinner than a pixel still shows, as a fainter whole pixel.
    painter.setRenderHint(QPainter::Antialiasing);
    // A thickness of 0.5 gives a widget 1 high and a line from y = 0.5 to 1, flush with the bottom
    // edge.
    painter.fillRect(QRectF(0, height() - m_thickness, width(), m_thickness), m_color);
}

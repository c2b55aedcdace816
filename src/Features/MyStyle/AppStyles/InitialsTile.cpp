/*
 * Draws a filled rounded square with centred white text. The static paint does the drawing for any
 * painter and rectangle, and the widget's own paintEvent calls it with its stored values.
 */
#include "Features/MyStyle/AppStyles/InitialsTile.h"

#include "Shared/Extensions/KSFont.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kTextScale = 0.3;

} // namespace

InitialsTile::InitialsTile(const QString& text, const QColor& color, double size, double radius,
                           QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color), m_radius(radius)
{
    // Rounded up so a fractional size is not cut off: 33.5 becomes 34.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
}

void InitialsTile::paint(QPainter& painter, const QRectF& rect, const QString& text, const QColor& color,
                         double radius)
{
    // The painter belongs to the caller, so its pen, font and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, color);
    painter.setPen(Qt::white);
    // The text scales with the tile: a width of 20 gives a font size of 6.
    painter.setFont(KSFont::ksSystem(rect.width() * kTextScale, QFont::Bold));
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

void InitialsTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_text, m_color, m_radius);
}

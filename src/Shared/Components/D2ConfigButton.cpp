/*
 * Paints a fixed-size square icon button whose symbol, fill and border colours are each chosen
 * from the hover tracker's state at paint time. Opacity is separate from hover and is applied by
 * the painter, so it fades all three parts without changing the colours that the getters report.
 */
#include "D2ConfigButton.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/DSIcon.h"

#include <QPainter>

D2ConfigButton::D2ConfigButton(const QString& systemImage, const QString& help, QWidget* parent)
    : QAbstractButton(parent), m_symbol(systemImage),
      m_hover(new DSHoverTracker(this, DSAnimation::cubic({0, 0}, {1, 1}, 0)))
{
    setFixedSize(32, 32);
    setToolTip(help);
    // An icon has no text to read out, so without help the symbol name stands in as the accessible
    // name.
    setAccessibleName(help.isEmpty() ? systemImage : help);
    setCursor(Qt::PointingHandCursor);
}

QColor D2ConfigButton::symbolColor() const
{
    return isHovering() ? KSColors::ksBrand() : KSColors::ksInk3();
}

QColor D2ConfigButton::fillColor() const
{
    return isHovering() ? KSColors::ksBrandSoft() : Color::hex(0xF6F5FA);
}

QColor D2ConfigButton::borderColor() const
{
    return isHovering() ? Color::hex(0xDDD4F0) : Color::hex(0xECE9F2);
}

void D2ConfigButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, because painter opacity affects only the operations that follow it.
    painter.setOpacity(m_opacity);
    const QRectF bounds(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(bounds, 8, 8);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    DSIcon::paint(painter, bounds, m_symbol, 13, symbolColor(), QFont::Medium);
}

void D2ConfigButton::setOpacity(qreal opacity)
{
    // Stored as given; QPainter limits it to 0 to 1 when drawing, but opacity() returns the stored
    // number.
    m_opacity = opacity;
    update();
}

bool D2ConfigButton::isHovering() const
{
    return m_hover->isHovered();
}

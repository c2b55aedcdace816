/*
 * Draws a circular button by hand and limits its clicks to the circle. A DSHoverTracker supplies
 * the hover progress, circleColor() blends two fills by it, and paintEvent() paints the result
 * under the icon.
 */
#include "DSCloseButton.h"

#include "DSHoverTracker.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QPainter>

DSCloseButton::DSCloseButton(QWidget* parent)
    : QAbstractButton(parent), m_hover(new DSHoverTracker(this, DSAnimation::dsEase(0.16)))
{
    const QString close = tr("Закрыть");
    setFixedSize(kSize, kSize);
    setToolTip(close);
    setText(close);
    setCursor(Qt::PointingHandCursor);
}

bool DSCloseButton::isHovered() const
{
    return m_hover->isHovered();
}

QColor DSCloseButton::circleColor() const
{
    return Color::interpolate(DSColors::dsCloseFill(), DSColors::dsCloseFillHover(), m_hover->progress());
}

void DSCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(circleColor());
    painter.drawEllipse(QRectF(rect()));
    DSIcon::paint(painter, QRectF(rect()), QStringLiteral("xmark"), 10, DSColors::dsMuted(), QFont::DemiBold);
}

// Measures from the pixel's middle, hence the added 0.5. With the centre at (14, 14), pixel (4, 4)
// gives 180.5, within 14² = 196, and pixel (3, 3) gives 220.5, outside.
bool DSCloseButton::hitButton(const QPoint& pos) const
{
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - centre;
    return d.x() * d.x() + d.y() * d.y() <= (kSize / 2.0) * (kSize / 2.0);
}

/*
 * Paints a small icon button that at rest shows only its symbol. Symbol and fill colours are
 * looked up on each paint from the hover state first and the destructive flag second.
 */
#include "D2IconButton.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/DSIcon.h"

#include <QPainter>

D2IconButton::D2IconButton(const QString& systemImage, bool isDestructive, const QString& help,
                           QWidget* parent)
    : QAbstractButton(parent), m_symbol(systemImage), m_destructive(isDestructive),
      m_hover(new DSHoverTracker(this, DSAnimation::cubic({0, 0}, {1, 1}, 0)))
{
    setFixedSize(28, 28);
    setToolTip(help);
    setAccessibleName(help.isEmpty() ? systemImage : help);
    setCursor(Qt::PointingHandCursor);
}

QColor D2IconButton::symbolColor() const
{
    // Tested before m_destructive, so a destructive button looks like any other until the pointer
    // is over it.
    if (!isHovering()) {
        return KSColors::ksInk3();
    }
    return m_destructive ? Color::hex(0xE0564F) : KSColors::ksInk();
}

QColor D2IconButton::fillColor() const
{
    if (!isHovering()) {
        // A transparent brush lets paintEvent() draw the same rounded rectangle in both states
        // without a visible fill at rest.
        return Qt::transparent;
    }
    return m_destructive ? Color::hex(0xFCECEC) : Color::hex(0xF0EEF5);
}

void D2IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
    DSIcon::paint(painter, QRectF(rect()), m_symbol, 13, symbolColor(), QFont::Medium);
}

bool D2IconButton::isHovering() const
{
    return m_hover->isHovered();
}

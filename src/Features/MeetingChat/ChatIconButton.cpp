/*
 * Draws the dock's small symbol button: the setters store a value and ask for a repaint, and
 * painting takes its colour from symbolColor(), so no derived state needs keeping in step.
 */
#include "Features/MeetingChat/ChatIconButton.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QPainter>

ChatIconButton::ChatIconButton(const QString& symbol, const QString& help, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol)
{
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(help);
    setAccessibleName(help);
}

void ChatIconButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

void ChatIconButton::setActive(bool active)
{
    m_active = active;
    update();
}

void ChatIconButton::setTint(const std::optional<QColor>& tint)
{
    m_tint = tint;
    update();
}

QColor ChatIconButton::symbolColor() const
{
    // A tint wins over the active state: an active button with a green tint paints green, and
    // std::nullopt brings back brand or muted.
    if (m_tint) {
        return *m_tint;
    }
    return m_active ? DSColors::dsBrand() : DSColors::dsMuted();
}

void ChatIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DSIcon::paint(painter, QRectF(rect()), m_symbol, 12, symbolColor(), QFont::Medium);
}

#include "D2ConfigButton.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QEvent>
#include <QPainter>

D2ConfigButton::D2ConfigButton(const QString& systemImage, const QString& help, QWidget* parent)
    : QAbstractButton(parent), m_symbol(systemImage)
{
    setFixedSize(32, 32);
    setToolTip(help);
    setAccessibleName(help.isEmpty() ? systemImage : help);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

QColor D2ConfigButton::symbolColor() const
{
    return m_hovering ? KSColors::ksBrand() : KSColors::ksInk3();
}

QColor D2ConfigButton::fillColor() const
{
    return m_hovering ? KSColors::ksBrandSoft() : Color::hex(0xF6F5FA);
}

QColor D2ConfigButton::borderColor() const
{
    return m_hovering ? Color::hex(0xDDD4F0) : Color::hex(0xECE9F2);
}

bool D2ConfigButton::event(QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        m_hovering = event->type() == QEvent::Enter;
        update();
    }
    return QAbstractButton::event(event);
}

void D2ConfigButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(bounds, 8, 8);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    DSIcon::paint(painter, bounds, m_symbol, 13, symbolColor(), QFont::Medium);
}

/*
 * Draws an outlined capsule button that hugs its title, with a fill that switches at once under
 * the pointer. The enter and leave handlers keep the hover flag and ask for a repaint, which reads
 * the flag through currentFill(). Clicks count only inside the rounded shape.
 */
#include "Shared/OnboardingKit/OnbSecondaryButton.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// One font for measuring and drawing, so the width from sizeHint() fits the painted title.
QFont secondaryButtonFont()
{
    return KSFont::ksSystem(15, QFont::DemiBold);
}

} // namespace

OnbSecondaryButton::OnbSecondaryButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor OnbSecondaryButton::currentFill() const
{
    return m_hovered ? Color::hex(0xE6E6E6) : Onb::pill();
}

QSize OnbSecondaryButton::sizeHint() const
{
    const double textWidth = QFontMetricsF(secondaryButtonFont()).horizontalAdvance(text());
    // Centred text gets 24 on each side: a title 80.4 wide gives 81 + 48 = 129.
    return QSize(static_cast<int>(std::ceil(textWidth)) + 48, 46);
}

void OnbSecondaryButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void OnbSecondaryButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

bool OnbSecondaryButton::hitButton(const QPoint& pos) const
{
    // The default test would accept the whole rectangle, including the empty corners beside the
    // round ends.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void OnbSecondaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width, or the outer half of the border would be clipped at the
    // widget's edge.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Onb::pillBorder(), 1));
    painter.setBrush(currentFill());
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setFont(secondaryButtonFont());
    painter.setPen(Onb::text());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

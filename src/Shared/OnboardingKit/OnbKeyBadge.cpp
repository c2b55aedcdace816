/*
 * Sizes and paints a fixed-size key cap from its text, which also serves as the accessible name.
 */
#include "Shared/OnboardingKit/OnbKeyBadge.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

OnbKeyBadge::OnbKeyBadge(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OnbKeyBadge::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    // The width follows the text, so the layout has to ask for sizeHint() again; a repaint alone
    // would keep the old width.
    updateGeometry();
    update();
}

QFont OnbKeyBadge::badgeFont()
{
    return KSFont::ksSystem(14, QFont::DemiBold);
}

QSize OnbKeyBadge::sizeHint() const
{
    const double textWidth = QFontMetricsF(badgeFont()).horizontalAdvance(m_text);
    // Rounded up so that the text fits: an advance of 31.2 gives 32 + 20 = 52.
    return QSize(static_cast<int>(std::ceil(textWidth)) + 20, 28);
}

void OnbKeyBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a unit in, the 1-wide outline stays within the widget.
    const QRectF cap = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Onb::pillBorder(), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(cap, 7, 7);
    painter.setFont(badgeFont());
    painter.setPen(Onb::text());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

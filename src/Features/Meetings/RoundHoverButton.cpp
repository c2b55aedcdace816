/*
 * Measures and paints a button from an optional icon and an optional title. sizeHint() and
 * paintEvent() add up the same parts separately, so a change to how the icon or the gap is counted
 * has to be made in both. Hover is tracked by the enter and leave events, each asking for a
 * repaint.
 */
#include "Features/Meetings/RoundHoverButton.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kRoundButtonMinimum = 30;
constexpr double kRoundButtonIconGap = 6;

} // namespace

RoundHoverButton::RoundHoverButton(const QString& symbol, const QString& title, double fontSize,
                                   QFont::Weight weight, double horizontalPadding, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_fontSize(fontSize),
      m_font(KSFont::ksSystem(fontSize, weight)), m_padding(horizontalPadding)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
}

// The icon counts as wide as the font size, and the gap is added only between an icon and a title.
// With size 13, a title 60 wide and padding 8 the width is 13 + 6 + 60 + 16 = 95; a lone icon of
// size 15 without padding gets the minimum of 30.
QSize RoundHoverButton::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    double label = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    if (!m_symbol.isEmpty()) {
        label += m_fontSize + (text().isEmpty() ? 0 : kRoundButtonIconGap);
    }
    const double width = std::max(kRoundButtonMinimum, label) + 2 * m_padding;
    const double height = std::max(kRoundButtonMinimum, metrics.height());
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void RoundHoverButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.7 : 1.0);
    if (m_hovered && isEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DSColors::dsFillNeutral());
        const double radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    const QFontMetricsF metrics(m_font);
    const double textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const double iconWidth = m_symbol.isEmpty() ? 0 : m_fontSize;
    const double gap = m_symbol.isEmpty() || text().isEmpty() ? 0 : kRoundButtonIconGap;
    // Icon and title are centred as one group, so spare width is split evenly between the sides.
    double x = (width() - textWidth - iconWidth - gap) / 2;
    if (!m_symbol.isEmpty()) {
        DSIcon::paint(painter, QRectF(x, 0, iconWidth, height()), m_symbol, m_fontSize, DSColors::dsText(),
                      m_font.weight());
        x += iconWidth + gap;
    }
    painter.setFont(m_font);
    painter.setPen(DSColors::dsText());
    // The extra 1 gives the text some slack, since drawText() clips to its rectangle.
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void RoundHoverButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RoundHoverButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

/*
 * Draws the button's text on a filled capsule whose size comes from the font and a fixed widest
 * label, not from the text it currently shows.
 */
#include "Features/MeetingPlayback/PlayerCapsuleButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kCapsulePadX = 10;
constexpr double kCapsuleHeight = 24;

} // namespace

PlayerCapsuleButton::PlayerCapsuleButton(QFont font, QColor fill, QColor textColor, QWidget* parent)
    : QAbstractButton(parent), m_font(std::move(font)), m_fill(std::move(fill)),
      m_textColor(std::move(textColor))
{
    setCursor(Qt::PointingHandCursor);
    // The button takes keyboard focus through Tab, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PlayerCapsuleButton::sizeHint() const
{
    // Sized for the widest label, so the button keeps its width as the speed changes.
    const double widest = QFontMetricsF(m_font).horizontalAdvance(QStringLiteral("1.5") + QChar(0x00D7));
    // Rounded up so the label keeps its full padding: 20.3 px of text and 20 of padding give a
    // width of 41.
    return {int(std::ceil(widest + 2 * kCapsulePadX)), int(kCapsuleHeight)};
}

void PlayerCapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // darker(110) divides the colour's brightness by 1.1, a slight shade while the button is held
    // down.
    painter.setBrush(isDown() ? m_fill.darker(110) : m_fill);
    const QRectF area = rect();
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.setPen(m_textColor);
    painter.setFont(m_font);
    painter.drawText(area, Qt::AlignCenter, text());
}

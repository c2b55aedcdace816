/*
 * Draws an optional filled shape with a PlayerGlyph symbol over it. The symbol is plain state set
 * through setGlyph(); what a click does is left to whoever connects to the button.
 */
#include "Features/MeetingPlayback/PlayerGlyphButton.h"

#include <QPainter>

PlayerGlyphButton::PlayerGlyphButton(QSize size, QColor fill, QColor glyphColor, double glyphSize,
                                     QWidget* parent)
    : QAbstractButton(parent), m_size(size), m_fill(std::move(fill)), m_glyphColor(std::move(glyphColor)),
      m_glyphSize(glyphSize)
{
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void PlayerGlyphButton::setGlyph(PlayerGlyph::Kind kind)
{
    m_glyph = kind;
    update();
}

void PlayerGlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // A fully transparent fill skips the shape, and with it the pressed shade, so such a button
    // looks the same while held down.
    if (m_fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? m_fill.darker(115) : m_fill);
        // Half the shorter side: a square button becomes a circle, while one of 40 by 28 gets a
        // radius of 14 and becomes a capsule.
        const double radius = std::min(area.width(), area.height()) / 2;
        painter.drawRoundedRect(area, radius, radius);
    }
    // The play triangle sits a little right of the centre, where it looks centred.
    const QRectF glyphArea = m_glyph == PlayerGlyph::Kind::Play ? area.translated(1, 0) : area;
    PlayerGlyph::paint(painter, m_glyph, glyphArea, m_glyphSize, m_glyphColor);
}

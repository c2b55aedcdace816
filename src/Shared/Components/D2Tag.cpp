/*
 * Paints a short text in capitals inside a small bordered box sized to fit it. The off flag
 * changes only the text colour; fill and border stay the same.
 */
#include "D2Tag.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSTextLayout.h"

#include <QPainter>

#include <cmath>

namespace {

// Shared by sizeHint() and paintEvent(), so the extra letter spacing is counted in the width as
// well as drawn.
QFont tagFont()
{
    QFont font = KSFont::ksCaptionStrong();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    return font;
}

} // namespace

D2Tag::D2Tag(const QString& text, bool isOff, QWidget* parent)
    : QWidget(parent), m_text(text.toUpper()), m_off(isOff)
{
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor D2Tag::textColor() const
{
    return m_off ? Color::hex(0xA6A5AF) : Color::hex(0x847F93);
}

QSize D2Tag::sizeHint() const
{
    const QSizeF text = DSTextLayout::measure(m_text, tagFont());
    // Adds 8 on each side and 3 above and below, matching the (8, 3) text origin in paintEvent();
    // text of 40.2 by 14 gives 57 by 20.
    return QSize(static_cast<int>(std::ceil(text.width() + 16)),
                 static_cast<int>(std::ceil(text.height() + 6)));
}

void D2Tag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::hex(0xF8F7FB));
    painter.drawRoundedRect(bounds, 6, 6);
    painter.setPen(QPen(Color::hex(0xE8E5F0), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    DSTextLayout::draw(painter, QPointF(8, 3), m_text, tagFont(), textColor());
}

/*
 * Paints a dot and a status text side by side, both centred vertically and coloured by the
 * positive flag. sizeHint() and paintEvent() measure the text with the same font, so the hint
 * matches what is drawn.
 */
#include "DSStatusDot.h"

#include "DSTextLayout.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QPainter>

#include <cmath>

namespace {

QFont statusFont()
{
    return DSTextSpec::of(DSTextStyle::control).font();
}

} // namespace

DSStatusDot::DSStatusDot(const QString& text, bool isPositive, QWidget* parent)
    : QWidget(parent), m_text(text), m_positive(isPositive)
{
    // The text is painted by hand, so assistive tools learn it from this name.
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor DSStatusDot::dotColor() const
{
    return m_positive ? Color::hex(0x4CB574) : DSColors::dsWarningRail();
}

QColor DSStatusDot::textColor() const
{
    return m_positive ? DSColors::dsSuccess() : Color::hex(0xA7732C);
}

QSize DSStatusDot::sizeHint() const
{
    const QSizeF text = DSTextLayout::measure(m_text, statusFont());
    // A 50.2 x 16 text gives ceil(7 + 6 + 50.2) = 64 by 16; an empty text still leaves room for
    // the dot.
    return QSize(static_cast<int>(std::ceil(kDot + kSpacing + text.width())),
                 static_cast<int>(std::ceil(std::max(kDot, text.height()))));
}

void DSStatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    // In a height of 16 the dot starts at (16 - 7) / 2 = 4.5.
    painter.drawEllipse(QRectF(0, (height() - kDot) / 2.0, kDot, kDot));
    const QSizeF text = DSTextLayout::measure(m_text, statusFont());
    DSTextLayout::draw(painter, QPointF(kDot + kSpacing, (height() - text.height()) / 2.0), m_text,
                       statusFont(), textColor());
}

/*
 * Measures and paints the badge from one set of paddings, so sizeHint() and paintEvent() must
 * change together. The text and the optional icon are laid out from the left, and the tone is
 * turned into colours at each paint.
 */
#include "DSBadge.h"

#include "DSTextLayout.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QPainter>

#include <cmath>

namespace {

QFont badgeFont()
{
    return DSTextSpec::of(DSTextStyle::badge).font();
}

} // namespace

DSBadge::DSBadge(const QString& text, DSBadgeTone tone, const QString& icon, QWidget* parent)
    : QWidget(parent), m_text(text), m_tone(tone), m_icon(icon)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DSBadge::sizeHint() const
{
    const QSizeF text = DSTextLayout::measure(m_text, badgeFont());
    double width = leadingPadding() + text.width() + kTrailingPadding;
    if (!m_icon.isEmpty()) {
        width += kIconSize + kSpacing;
    }
    // Rounded up so the text is not clipped: text 30.2 wide with an icon needs 7 + 9 + 5 + 30.2 +
    // 9 = 60.2, so 61 pixels; without one 9 + 30.2 + 9 = 48.2, so 49.
    return QSize(static_cast<int>(std::ceil(width)),
                 static_cast<int>(std::ceil(text.height() + 2 * kVerticalPadding)));
}

void DSBadge::paintEvent(QPaintEvent*)
{
    const DSBadgeColors colors = DSBadgeColors::of(m_tone);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.fill);
    const QRectF bounds(rect());
    // A radius of half the height makes both ends full half circles at whatever height the badge
    // has.
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    double x = leadingPadding();
    if (!m_icon.isEmpty()) {
        DSIcon::paint(painter, QRectF(x, 0, kIconSize, bounds.height()), m_icon, kIconSize, colors.text,
                      QFont::DemiBold);
        x += kIconSize + kSpacing;
    }
    DSTextLayout::draw(painter, QPointF(x, kVerticalPadding), m_text, badgeFont(), colors.text);
}

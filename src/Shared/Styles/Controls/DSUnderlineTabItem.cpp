/*
 * Paints one tab from two running values: the selection tween, which drives the underline, and the
 * hover progress, which together with it drives the title colour. m_selected switches at once and
 * picks the title weight, while the tween catches up and repaints at each change. The count, if
 * there is one, follows the title in its own smaller font.
 */
#include "DSUnderlineTabItem.h"

#include "DSHoverTracker.h"
#include "DSTextLayout.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont countFont()
{
    return KSFont::ksSystem(11, QFont::DemiBold);
}

} // namespace

DSUnderlineTabItem::DSUnderlineTabItem(const DSTab& tab, double fontSize, QWidget* parent)
    : QAbstractButton(parent), m_tab(tab), m_fontSize(fontSize), m_selection(new DSTween(0, this)),
      m_hover(new DSHoverTracker(this, DSAnimation::dsEase(0.18)))
{
    // The button's own text, such as "Files 3", is not what paintEvent() draws; that comes from
    // m_tab. setCount() has to keep the two in step.
    setText(tab.count ? tab.title + QLatin1Char(' ') + countText() : tab.title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_selection, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
}

void DSUnderlineTabItem::setCount(std::optional<int> count)
{
    // No count and a count of 0 are different: 0 is shown as a figure, no count leaves out both
    // figure and gap.
    if (m_tab.count == count) {
        return;
    }
    // Stored before the text is rebuilt, because countText() reads it from m_tab.
    m_tab.count = count;
    setText(count ? m_tab.title + QLatin1Char(' ') + countText() : m_tab.title);
    updateGeometry();
    update();
}

QString DSUnderlineTabItem::countText() const
{
    return m_tab.count ? QString::number(*m_tab.count) : QString();
}

QFont DSUnderlineTabItem::titleFont(bool selected) const
{
    return KSFont::ksSystem(m_fontSize, selected ? QFont::DemiBold : QFont::Medium);
}

void DSUnderlineTabItem::setSelected(bool selected, bool animated)
{
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    if (animated) {
        m_selection->animateTo(selected ? 1 : 0, DSAnimation::dsEase(0.18));
    } else {
        m_selection->jumpTo(selected ? 1 : 0);
    }
    updateGeometry();
}

bool DSUnderlineTabItem::isHovered() const
{
    return m_hover->isHovered();
}

qreal DSUnderlineTabItem::underlineOpacity() const
{
    return m_selection->value();
}

QColor DSUnderlineTabItem::titleColor() const
{
    // The stronger of the two wins, so hovering a fully selected tab changes nothing, and an
    // unselected one at hover progress 0.4 gets emphasis 0.4.
    const qreal emphasis = std::max(m_selection->value(), m_hover->progress());
    return Color::interpolate(DSColors::dsSecondary(), DSColors::dsInk(), emphasis);
}

QSize DSUnderlineTabItem::sizeHint() const
{
    // Sized for the heavier weight so that selecting a tab never changes any size.
    const QSizeF title = DSTextLayout::measure(m_tab.title, titleFont(true));
    double width = title.width();
    double height = title.height();
    if (m_tab.count) {
        const QSizeF count = DSTextLayout::measure(countText(), countFont());
        width += kGap + count.width();
        height = std::max(height, count.height());
    }
    // A 40 by 16 title with a 12 by 14 count gives 40 + 7 + 12 + 2 = 61 wide and 16 + 11 = 27
    // high.
    return QSize(static_cast<int>(std::ceil(width + 2 * kSidePadding)),
                 static_cast<int>(std::ceil(height + kBottomPadding)));
}

void DSUnderlineTabItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double rowHeight = height() - kBottomPadding;
    const QFont font = titleFont(m_selected);
    // Measured at the weight in use, unlike in sizeHint(), so the count stays kGap behind the
    // drawn title; width left over falls at the trailing edge.
    const QSizeF title = DSTextLayout::measure(m_tab.title, font);
    DSTextLayout::draw(painter, QPointF(kSidePadding, (rowHeight - title.height()) / 2), m_tab.title, font,
                       titleColor());
    if (m_tab.count) {
        const QSizeF count = DSTextLayout::measure(countText(), countFont());
        DSTextLayout::draw(painter,
                           QPointF(kSidePadding + title.width() + kGap, (rowHeight - count.height()) / 2),
                           countText(), countFont(), DSColors::dsTertiary());
    }
    QColor underline = DSColors::dsPrimary();
    underline.setAlphaF(static_cast<float>(underlineOpacity()));
    painter.fillRect(QRectF(0, height() - kUnderline, width(), kUnderline), underline);
}

/*
 * heightForWidth, sizeHint and the real placement all go through place, so measured heights and
 * drawn rows follow one wrap rule. measure makes a dry run from the origin; setGeometry makes the
 * same pass with apply set.
 */
#include "Features/MyStyle/AppStyles/FlowLayout.h"

#include <limits>

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // QLayout does not delete its items, so the subclass must; their widgets belong to the parent
    // widget.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return measure(width).height();
}

QSize FlowLayout::sizeHint() const
{
    return measure(std::nullopt);
}

QSize FlowLayout::minimumSize() const
{
    // Wrapping can narrow the layout down to its widest item, but no further.
    int widest = 0;
    int tallest = 0;
    for (const QLayoutItem* item : m_items) {
        widest = std::max(widest, item->sizeHint().width());
        tallest = std::max(tallest, item->sizeHint().height());
    }
    return QSize(widest, tallest);
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

QSize FlowLayout::measure(std::optional<int> width) const
{
    const int available = width.value_or(std::numeric_limits<int>::max());
    return place(QRect(0, 0, available, 0), false);
}

// One pass of the wrap rule: an item that would end past the right edge starts a new row,
// unless it is the first of its row. Returns the widest row's extent and the total height.
QSize FlowLayout::place(const QRect& bounds, bool apply) const
{
    int x = bounds.x();
    int y = bounds.y();
    int rowHeight = 0;
    int widest = 0;
    // Summed in 64 bits: with no width given the extent is the largest int, and int sums could
    // overflow.
    const qint64 right = qint64(bounds.x()) + bounds.width();
    for (QLayoutItem* item : m_items) {
        const QSize size = item->sizeHint();
        // At width 100 with gap 10, items 40 wide start at 0 and 50; the third would span 100 to
        // 140, so it wraps.
        if (x > bounds.x() && qint64(x) + size.width() > right) {
            x = bounds.x();
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), size));
        }
        x += size.width() + m_gap;
        rowHeight = std::max(rowHeight, size.height());
        // x already includes the gap after the item, which does not count.
        widest = std::max(widest, x - m_gap - bounds.x());
    }
    return QSize(widest, y - bounds.y() + rowHeight);
}

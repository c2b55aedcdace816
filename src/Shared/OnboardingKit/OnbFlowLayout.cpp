/*
 * Breaks items into centred rows and places them. Height, size hint and placement all run
 * arrange() on idealSizes(), so the height reported for a width matches the rows placed at that
 * width. No rows are cached between calls. The layout owns its items until takeAt() hands one out.
 */
#include "Shared/OnboardingKit/OnbFlowLayout.h"

#include <QWidget>

#include <cmath>

OnbFlowLayout::OnbFlowLayout(double spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

OnbFlowLayout::~OnbFlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

QList<OnbFlowLayout::Row> OnbFlowLayout::arrange(const QList<QSizeF>& sizes, double limit, double spacing)
{
    // The first row exists from the start, so last() here and first() in sizeHint() are valid even
    // without items.
    QList<Row> rows{Row{}};
    const auto extraFor = [spacing](const Row& row, double width) {
        return row.items.isEmpty() ? width : width + spacing;
    };
    for (int i = 0; i < sizes.size(); ++i) {
        const QSizeF size = sizes[i];
        // With limit 100 and spacing 10, widths 40 and 50 fill a row exactly (40 + 60) and a third
        // of 30 starts the next. The isEmpty() test keeps an over-wide item from leaving an empty
        // row before it.
        if (rows.last().width + extraFor(rows.last(), size.width()) > limit && !rows.last().items.isEmpty()) {
            rows.append(Row{});
        }
        Row& row = rows.last();
        row.width += extraFor(row, size.width());
        row.height = std::max(row.height, size.height());
        row.items.append(i);
    }
    return rows;
}

double OnbFlowLayout::totalHeight(const QList<Row>& rows, double spacing)
{
    double height = spacing * std::max<qsizetype>(0, rows.size() - 1);
    for (const Row& row : rows) {
        height += row.height;
    }
    return height;
}

QList<QSizeF> OnbFlowLayout::idealSizes() const
{
    QList<QSizeF> sizes;
    sizes.reserve(m_items.size());
    for (QLayoutItem* item : m_items) {
        sizes.append(QSizeF(item->sizeHint()));
    }
    return sizes;
}

void OnbFlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int OnbFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* OnbFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* OnbFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations OnbFlowLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

int OnbFlowLayout::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(totalHeight(arrange(idealSizes(), width, m_spacing), m_spacing)));
}

QSize OnbFlowLayout::sizeHint() const
{
    // No width limit means one row, so the hint is the full unwrapped width.
    const QList<Row> rows = arrange(idealSizes(), std::numeric_limits<double>::infinity(), m_spacing);
    return QSize(static_cast<int>(std::ceil(rows.first().width)),
                 static_cast<int>(std::ceil(totalHeight(rows, m_spacing))));
}

QSize OnbFlowLayout::minimumSize() const
{
    return QSize(0, 0);
}

void OnbFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QSizeF> sizes = idealSizes();
    const QList<Row> rows = arrange(sizes, rect.width(), m_spacing);
    const QRectF bounds(rect);
    // A block taller than the rectangle starts above its top and overflows equally at both ends.
    double y = bounds.center().y() - totalHeight(rows, m_spacing) / 2;
    for (const Row& row : rows) {
        double x = bounds.center().x() - row.width / 2;
        for (int index : row.items) {
            const QSizeF size = sizes[index];
            // Only the placed rectangle is rounded; `x` keeps its fraction, so rounding errors do
            // not add up along the row.
            m_items[index]->setGeometry(QRectF(QPointF(x, y), size).toRect());
            x += size.width() + m_spacing;
        }
        y += row.height + m_spacing;
    }
}

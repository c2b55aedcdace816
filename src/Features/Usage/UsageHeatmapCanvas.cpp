/*
 * Paints the grid from a list of levels and one progress value fed by DSReveal. Each paint turns
 * that progress into seconds since the wave began, and every square derives its growth from its
 * column and row, so no per-square state is kept. The static size functions let the owner reserve
 * matching room.
 */
#include "Features/Usage/UsageHeatmapCanvas.h"

#include "Features/Usage/UsageHeatmap.h"
#include "Features/Usage/UsageHeatmapView.h"
#include "Shared/Styles/DSReveal.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

UsageHeatmapCanvas::UsageHeatmapCanvas(QList<int> cells, double delay, QWidget* parent)
    : QWidget(parent), m_cells(std::move(cells))
{
    // The curve is linear because paintEvent multiplies progress by waveDuration() to get elapsed
    // seconds; the easing is applied there, per square.
    m_reveal = DSReveal::apply(
        this,
        [this](double progress) {
            m_progress = progress;
            update();
        },
        delay, DSAnimation::cubic(QPointF(0, 0), QPointF(1, 1), waveDuration()));
}

void UsageHeatmapCanvas::setCells(const QList<int>& cells)
{
    m_cells = cells;
    update();
}

double UsageHeatmapCanvas::waveDuration()
{
    // The last column starts after 0.676 s, its last row 0.132 s later, and growth takes 0.5 s:
    // 1.308 s in all.
    return (UsageHeatmap::weeks - 1) * kColumnStep + (UsageHeatmap::rows - 1) * kRowStep + kCellDuration;
}

double UsageHeatmapCanvas::cellSide(double blockWidth, double labelWidth)
{
    // 53 columns have 52 gaps, 156 in total. A 600-wide block with a 20-wide label column leaves
    // 416, about 7.85 a square.
    const double gaps = (UsageHeatmap::weeks - 1) * kSpacing;
    return std::max(0.0,
                    (blockWidth - labelWidth - UsageHeatmapView::kLabelGap - gaps) / UsageHeatmap::weeks);
}

double UsageHeatmapCanvas::gridHeight(double cell)
{
    return cell * UsageHeatmap::rows + kSpacing * (UsageHeatmap::rows - 1);
}

void UsageHeatmapCanvas::paintEvent(QPaintEvent*)
{
    const double cell =
        std::max(0.0, (double(width()) - (UsageHeatmap::weeks - 1) * kSpacing) / UsageHeatmap::weeks);
    if (cell <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double elapsed = m_progress * waveDuration();
    for (int column = 0; column < UsageHeatmap::weeks; ++column) {
        for (int row = 0; row < UsageHeatmap::rows; ++row) {
            const int index = column * UsageHeatmap::rows + row;
            // A list shorter than 371 leaves the remaining squares at level 0.
            const int level = index < m_cells.size() ? m_cells[index] : 0;
            const double start = column * kColumnStep + row * kRowStep;
            // Column 10, row 3 starts at 0.196 s; at 0.446 s its t is 0.5, eased 0.875 and scale
            // 0.9.
            const double t = std::clamp((elapsed - start) / kCellDuration, 0.0, 1.0);
            if (t <= 0) {
                continue;
            }
            const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
            const double scale = 0.2 + 0.8 * eased;
            const double side = cell * scale;
            const double x = column * (cell + kSpacing) + (cell - side) / 2;
            const double y = row * (cell + kSpacing) + (cell - side) / 2;
            painter.setOpacity(eased);
            painter.setBrush(UsageHeatmap::color(level));
            painter.drawRoundedRect(QRectF(x, y, side, side), 3 * scale, 3 * scale);
        }
    }
}

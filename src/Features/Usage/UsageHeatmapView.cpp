/*
 * Places the weekday labels, the canvas and the legend by hand instead of through a layout. The
 * constructor measures the labels to fix the width of their column; heightForWidth() and
 * layoutGrid() then derive the square's side from that same width through UsageHeatmapCanvas, so
 * the height asked for and the geometry set agree. New levels pass straight to the canvas and
 * leave the geometry alone.
 */
#include "Features/Usage/UsageHeatmapView.h"

#include "Features/Usage/UsageHeatmap.h"
#include "Features/Usage/UsageHeatmapCanvas.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kLegendGap = 14;
constexpr double kLegendSquare = 9;

DSLabel* smallLabel(const QString& text, QWidget* parent)
{
    auto* label = new DSLabel(text, parent);
    label->setExplicitFont(KSFont::ksSystem(10.5));
    label->setColor(DSColors::dsLabel());
    return label;
}

// One square of the legend.
class LegendSquare : public QWidget
{
public:
    LegendSquare(int level, QWidget* parent) : QWidget(parent), m_level(level)
    {
        setFixedSize(int(kLegendSquare), int(kLegendSquare));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(UsageHeatmap::color(m_level));
        painter.drawRoundedRect(QRectF(0, 0, kLegendSquare, kLegendSquare), 2.5, 2.5);
    }

private:
    int m_level;
};

} // namespace

UsageHeatmapView::UsageHeatmapView(QList<int> cells, double delay, QWidget* parent)
    : QWidget(parent), m_labels(new QWidget(this)),
      m_canvas(new UsageHeatmapCanvas(std::move(cells), delay, this))
{
    // m_labelWidth starts at kLabelWidth and can only grow here. It has to be final before the
    // first resize, because both the height and the grid's left edge depend on it.
    for (const QString& day : UsageHeatmap::days()) {
        m_dayLabels.append(smallLabel(day, m_labels));
        m_labelWidth = std::max(m_labelWidth, double(m_dayLabels.last()->sizeHint().width()));
    }
    DSEnter::apply(m_labels, DSEntrance::fade, std::nullopt, 0.3);
    // heightForWidth() and layoutGrid() read m_legend's size hint without a check, so the legend
    // must exist by the end of construction.
    m_legend = buildLegend();
    DSEnter::apply(m_legend, DSEntrance::fade, std::nullopt, 1.15);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QWidget* UsageHeatmapView::buildLegend()
{
    auto* legend = new QWidget(this);
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(smallLabel(tr("Меньше"), legend));
    for (int level = 0; level <= 4; ++level) {
        row->addWidget(new LegendSquare(level, legend));
    }
    row->addWidget(smallLabel(tr("Больше"), legend));
    // No layout manages the legend itself, so it takes its size from its own row here;
    // layoutGrid() positions it later.
    legend->adjustSize();
    return legend;
}

void UsageHeatmapView::setCells(const QList<int>& cells)
{
    m_canvas->setCells(cells);
}

int UsageHeatmapView::heightForWidth(int width) const
{
    const double grid = UsageHeatmapCanvas::gridHeight(UsageHeatmapCanvas::cellSide(width, m_labelWidth));
    // Rounding up keeps the last row whole. At width 600 with a 20-wide label column the grid is
    // about 72.94 high, so 73 is reserved, plus 14 and the legend's height.
    return int(std::ceil(grid)) + kLegendGap + m_legend->sizeHint().height();
}

QSize UsageHeatmapView::sizeHint() const
{
    return {600, heightForWidth(600)};
}

void UsageHeatmapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

void UsageHeatmapView::layoutGrid()
{
    const double cell = UsageHeatmapCanvas::cellSide(width(), m_labelWidth);
    const int gridHeight = int(std::ceil(UsageHeatmapCanvas::gridHeight(cell)));
    const int labelColumn = int(std::ceil(m_labelWidth));
    // The canvas starts after the rounded-up label column and its gap, and works out its squares
    // from the width left over.
    const int left = labelColumn + int(kLabelGap);
    // Each label is level with its row and ends at the label column's right edge.
    m_labels->setGeometry(0, 0, labelColumn, gridHeight);
    for (int row = 0; row < m_dayLabels.size(); ++row) {
        const QSize size = m_dayLabels[row]->sizeHint();
        // With squares of 8 the middle of row 2 is 2 × 11 + 4 = 26, so a label 14 high starts at
        // 19.
        const double middle = row * (cell + UsageHeatmapCanvas::kSpacing) + cell / 2;
        m_dayLabels[row]->setGeometry(labelColumn - size.width(),
                                      int(std::round(middle - size.height() / 2.0)), size.width(),
                                      size.height());
    }
    m_canvas->setGeometry(left, 0, width() - left, gridHeight);
    const QSize legend = m_legend->sizeHint();
    m_legend->setGeometry(width() - legend.width(), gridHeight + kLegendGap, legend.width(), legend.height());
}

#include "PreviewSupport/Playground/PlaygroundSparkline.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSReveal.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

PlaygroundSparkline::PlaygroundSparkline(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(int(kChartHeight));
    DSReveal::apply(
        this,
        [this](double progress) {
            m_progress = progress;
            update();
        },
        kRevealDelay);
}

const QList<double>& PlaygroundSparkline::sparkHeights()
{
    static const QList<double> heights{0.35, 0.5,  0.28, 0.62, 0.74, 0.45, 0.2,
                                       0.55, 0.68, 0.82, 0.6,  0.9,  0.72, 1.0};
    return heights;
}

double PlaygroundSparkline::barHeight(int index, double progress)
{
    const double local = std::clamp((progress - 0.035 * index) * 2, 0.0, 1.0);
    return std::max(2.0, sparkHeights()[index] * kChartHeight * local);
}

void PlaygroundSparkline::paintEvent(QPaintEvent*)
{
    const auto count = double(sparkHeights().size());
    const double barWidth = (width() - kBarSpacing * (count - 1)) / count;
    if (barWidth <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsBar());
    for (int i = 0; i < int(count); ++i) {
        const double h = barHeight(i, m_progress);
        const QRectF bar(i * (barWidth + kBarSpacing), height() - h, barWidth, h);
        // Corners of 2 pt at the top and 1 pt at the bottom.
        QPainterPath path;
        const double top = std::min(2.0, h / 2);
        const double bottom = std::min(1.0, h / 2);
        path.moveTo(bar.left(), bar.bottom() - bottom);
        path.lineTo(bar.left(), bar.top() + top);
        path.quadTo(bar.topLeft(), QPointF(bar.left() + top, bar.top()));
        path.lineTo(bar.right() - top, bar.top());
        path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + top));
        path.lineTo(bar.right(), bar.bottom() - bottom);
        path.quadTo(bar.bottomRight(), QPointF(bar.right() - bottom, bar.bottom()));
        path.lineTo(bar.left() + bottom, bar.bottom());
        path.quadTo(bar.bottomLeft(), QPointF(bar.left(), bar.bottom() - bottom));
        painter.drawPath(path);
    }
}

#include "Features/MeetingPlayback/SegmentTooltipView.h"

#include <QPainter>

#include <cmath>

namespace {

// Room around the bubble for its shadow.
constexpr int kTooltipViewMargin = 24;

} // namespace

SegmentTooltipView::SegmentTooltipView(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void SegmentTooltipView::showAt(const SegmentTooltip& tooltip, const QPoint& bottomCentreInWindow)
{
    m_tooltip = tooltip;
    const QSizeF size = tooltip.size();
    const int width = int(std::ceil(size.width())) + 2 * kTooltipViewMargin;
    const int height = int(std::ceil(size.height())) + 2 * kTooltipViewMargin;
    setGeometry(bottomCentreInWindow.x() - width / 2, bottomCentreInWindow.y() - height + kTooltipViewMargin,
                width, height);
    raise();
    show();
    update();
}

void SegmentTooltipView::paintEvent(QPaintEvent*)
{
    if (!m_tooltip) {
        return;
    }
    QPainter painter(this);
    m_tooltip->paint(painter, QPointF(width() / 2.0, height() - kTooltipViewMargin));
}

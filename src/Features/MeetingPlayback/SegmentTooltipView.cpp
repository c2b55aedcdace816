/*
 * Keeps the last tooltip it was given and paints it inside a FloatingBubble at that bubble's
 * current opacity.
 */
#include "Features/MeetingPlayback/SegmentTooltipView.h"

#include <QPainter>

SegmentTooltipView::SegmentTooltipView(QWidget* window) : FloatingBubble(window, 0) {}

void SegmentTooltipView::showAt(const SegmentTooltip& tooltip, const QPoint& bottomCentreInWindow)
{
    m_tooltip = tooltip;
    presentAt(tooltip.size(), bottomCentreInWindow);
}

void SegmentTooltipView::paintEvent(QPaintEvent*)
{
    if (!m_tooltip) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(opacity());
    // The bubble ends kShadowRoom above the widget's bottom edge, which leaves its shadow a strip
    // to fall on.
    m_tooltip->paint(painter, QPointF(width() / 2.0, height() - kShadowRoom));
}

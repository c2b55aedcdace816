#include "Features/MeetingPlayback/SegmentTooltipView.h"

#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>

#include <cmath>

namespace {

// Room around the bubble for its shadow.
constexpr int kTooltipViewMargin = 24;

} // namespace

SegmentTooltipView::SegmentTooltipView(QWidget* window) : QWidget(window), m_opacity(new DSTween(0, this))
{
    connect(m_opacity, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_opacity, &DSTween::finished, this, [this] {
        if (m_opacity->value() == 0) {
            hide();
        }
    });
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
    fadeTo(1);
    update();
}

void SegmentTooltipView::dismiss()
{
    if (isVisible()) {
        fadeTo(0);
    }
}

double SegmentTooltipView::opacity() const
{
    return m_opacity->value();
}

void SegmentTooltipView::fadeTo(double target)
{
    if (m_opacity->target() == target && (m_opacity->isRunning() || m_opacity->value() == target)) {
        return;
    }
    if (m_fadeSeconds <= 0 || DSReduceMotion::instance().isOn()) {
        m_opacity->jumpTo(target);
    } else {
        m_opacity->animateTo(target, DSAnimation::dsEase(m_fadeSeconds));
    }
}

void SegmentTooltipView::paintEvent(QPaintEvent*)
{
    if (!m_tooltip) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(m_opacity->value());
    m_tooltip->paint(painter, QPointF(width() / 2.0, height() - kTooltipViewMargin));
}

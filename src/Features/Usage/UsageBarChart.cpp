/*
 * Paints counts as bars scaled to the largest one, growing one after another as a reveal progress
 * moves towards 1. The geometry depends on the index and the progress passed in: painting uses the
 * current progress, tooltip lookup the finished state. New counts and progress steps just store
 * their value and ask for a repaint.
 */
#include "Features/Usage/UsageBarChart.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSReveal.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr double kStub = 2;
constexpr double kBottomRadius = 1;

// The radii are capped at half the width and height, or the corner curves would overlap: a bar 2
// high with a top radius of 3 gets 1.
QPainterPath barPath(const QRectF& rect, double top)
{
    const double upper = std::min({top, rect.width() / 2, rect.height() / 2});
    const double lower = std::min({kBottomRadius, rect.width() / 2, rect.height() / 2});
    QPainterPath path;
    path.moveTo(rect.left(), rect.bottom() - lower);
    path.lineTo(rect.left(), rect.top() + upper);
    path.quadTo(rect.left(), rect.top(), rect.left() + upper, rect.top());
    path.lineTo(rect.right() - upper, rect.top());
    path.quadTo(rect.right(), rect.top(), rect.right(), rect.top() + upper);
    path.lineTo(rect.right(), rect.bottom() - lower);
    path.quadTo(rect.right(), rect.bottom(), rect.right() - lower, rect.bottom());
    path.lineTo(rect.left() + lower, rect.bottom());
    path.quadTo(rect.left(), rect.bottom(), rect.left(), rect.bottom() - lower);
    return path;
}

} // namespace

UsageBarChart::UsageBarChart(QList<qint64> counts, Style style, Tooltip tooltip, QWidget* parent)
    : QWidget(parent), m_counts(std::move(counts)), m_style(style), m_tooltip(std::move(tooltip))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    DSReveal::apply(
        this,
        [this](double progress) {
            m_progress = progress;
            update();
        },
        m_style.delay);
}

void UsageBarChart::setCounts(const QList<qint64>& counts)
{
    m_counts = counts;
    update();
}

double UsageBarChart::barHeight(int index, double progress) const
{
    // Starts at 1 so that counts of all zeros don't divide by zero.
    qint64 peak = 1;
    for (qint64 count : m_counts) {
        peak = std::max(peak, count);
    }
    // With stagger 0.08 and span 0.6, bar 1 at progress 0.38 has t = 0.5; a count of 3 against a
    // peak of 6 in a height of 30 then stands 7.5 high. A zero count keeps the stub.
    const double t = std::clamp((progress - m_style.stagger * index) / m_style.span, 0.0, 1.0);
    return std::max(kStub, double(m_counts.value(index)) / double(peak) * m_style.height * t);
}

// Needs at least one count, since it divides by their number. At width 218, four bars with spacing
// 6 are 50 wide each and bar 1 starts at 56. y grows downwards, so a bar's top is the full height
// less its own.
QRectF UsageBarChart::barRect(int index, double progress) const
{
    const auto count = double(m_counts.size());
    const double barWidth = std::max(0.0, (width() - m_style.spacing * (count - 1)) / count);
    const double height = barHeight(index, progress);
    return {index * (barWidth + m_style.spacing), m_style.height - height, barWidth, height};
}

QSize UsageBarChart::sizeHint() const
{
    return {200, int(m_style.height)};
}

QSize UsageBarChart::minimumSizeHint() const
{
    return {0, int(m_style.height)};
}

void UsageBarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_counts.size(); ++i) {
        painter.setBrush(i == m_counts.size() - 1 ? DSColors::dsBrand() : DSColors::dsBar());
        painter.drawPath(barPath(barRect(i, m_progress), m_style.topRadius));
    }
}

bool UsageBarChart::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !m_tooltip) {
        return QWidget::event(event);
    }
    const QPoint at = static_cast<QHelpEvent*>(event)->pos();
    for (int i = 0; i < m_counts.size(); ++i) {
        // Stretched upwards by the full height, so pointing above a short bar still finds it; the
        // gaps between bars match nothing.
        const QRectF slot = barRect(i, 1).adjusted(0, -m_style.height, 0, 0);
        if (slot.contains(at)) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), m_tooltip(m_counts[i]), this);
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

/*
 * setPhase() keeps the phase being left and the new one and runs a 0 to 1 animation between them;
 * each animation value asks for a repaint, and paintEvent() blends the two sets of heights by it.
 */
#include "Features/MeetingRecording/LiveBars.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSReduceMotion.h"

#include <QPainter>

#include <array>

namespace {

constexpr std::array<std::array<double, 3>, 3> kHeights{{{5, 11, 7}, {10, 6, 12}, {7, 12, 5}}};
constexpr double kBarWidth = 2;
constexpr double kBarGap = 1.5;

} // namespace

LiveBars::LiveBars(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    m_step.setDuration(250);
    m_step.setEasingCurve(QEasingCurve::InOutQuad);
    m_step.setStartValue(0.0);
    m_step.setEndValue(1.0);
    connect(&m_step, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void LiveBars::setPhase(int phase)
{
    // The remainder of a negative number is negative in C++, hence the added 3: -1 gives 2, 4
    // gives 1.
    const int wrapped = ((phase % 3) + 3) % 3;
    if (wrapped == m_phase) {
        return;
    }
    m_previousPhase = m_phase;
    m_phase = wrapped;
    m_step.stop();
    // Without the animation paintEvent() takes the progress as 1, so the bars jump straight to the
    // new heights.
    if (!DSReduceMotion::instance().isOn() && isVisible()) {
        m_step.start();
    }
    update();
}

double LiveBars::barHeight(int bar, int phase)
{
    return kHeights.at(bar).at(((phase % 3) + 3) % 3);
}

void LiveBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsBrand());
    const double progress =
        m_step.state() == QAbstractAnimation::Running ? m_step.currentValue().toDouble() : 1.0;
    for (int bar = 0; bar < 3; ++bar) {
        const double from = barHeight(bar, m_previousPhase);
        const double barHeightNow = from + (barHeight(bar, m_phase) - from) * progress;
        // Bars are centred vertically: one 5 high in the 12 high widget starts at 3.5.
        const QRectF rect(bar * (kBarWidth + kBarGap), (height() - barHeightNow) / 2, kBarWidth,
                          barHeightNow);
        painter.drawRoundedRect(rect, 1, 1);
    }
}

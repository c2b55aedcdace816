#include "Features/MeetingRecording/LiveBars.h"

#include "Shared/Styles/DSColors.h"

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
}

void LiveBars::setPhase(int phase)
{
    const int wrapped = ((phase % 3) + 3) % 3;
    if (wrapped == m_phase) {
        return;
    }
    m_phase = wrapped;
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
    for (int bar = 0; bar < 3; ++bar) {
        const double barHeightNow = barHeight(bar, m_phase);
        const QRectF rect(bar * (kBarWidth + kBarGap), (height() - barHeightNow) / 2, kBarWidth,
                          barHeightNow);
        painter.drawRoundedRect(rect, 1, 1);
    }
}

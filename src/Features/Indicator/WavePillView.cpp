/*
 * Draws the level waveform inside a black capsule and asks for a repaint on each timeout of a
 * timer. The painting reads the clock afresh, so the wave follows real time and a skipped frame
 * does not slow it down.
 */
#include "Features/Indicator/WavePillView.h"

#include "Shared/Components/WaveCanvas.h"
#include "Shared/Styles/DSPulseClock.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// One display frame at 60 Hz; the timer is never paused.
constexpr int kFrameMs = 16;

} // namespace

WavePillView::WavePillView(float micAmplitude, QWidget* parent)
    : QWidget(parent), m_micAmplitude(micAmplitude)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_frames.setInterval(kFrameMs);
    // update() has several overloads; this picks the one without arguments.
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_frames.start();
}

QSize WavePillView::sizeHint() const
{
    return {80, kHeight};
}

void WavePillView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    QPainterPath capsule;
    // A radius of half the height, 16.5, makes both ends half circles.
    capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.setClipPath(capsule);
    painter.fillRect(frame, Qt::black);
    const double time = DSPulseClock::nowSeconds();
    WaveCanvas(m_micAmplitude, time).paint(painter, frame);
}

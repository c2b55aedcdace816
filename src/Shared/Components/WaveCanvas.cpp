/*
 * Draws a row of rounded bars whose heights follow the microphone amplitude and a time value.
 * bars() computes the geometry from the size and the settings, and paint() moves it to the frame
 * and fills it as one path. There is no clock or randomness inside: the same amplitude, time,
 * settings and size give the same picture, so motion comes from the caller's time value.
 */
#include "Shared/Components/WaveCanvas.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A row longer than this is a broken size, not a waveform; drawing it would only burn time.
constexpr double kMaxBars = 4096;

} // namespace

WaveCanvas::WaveCanvas(float micAmplitude, double time)
    : m_micAmplitude(micAmplitude), m_time(time), m_color(255, 255, 255, qRound(0.92 * 255))
{}

WaveCanvas& WaveCanvas::color(const QColor& color)
{
    m_color = color;
    return *this;
}

WaveCanvas& WaveCanvas::barWidth(double width)
{
    m_barWidth = width;
    return *this;
}

WaveCanvas& WaveCanvas::barSpacing(double spacing)
{
    m_barSpacing = spacing;
    return *this;
}

WaveCanvas& WaveCanvas::maxHeightRatio(double ratio)
{
    m_maxHeightRatio = ratio;
    return *this;
}

double WaveCanvas::level(float micAmplitude)
{
    // NaN is tested first because std::clamp would let it through. The exponent below 1 lifts
    // quiet input: 0.2 becomes about 0.32, while 0 and 1 stay.
    const double amplitude = std::isnan(micAmplitude) ? 0.0 : std::clamp(double(micAmplitude), 0.0, 1.0);
    return std::pow(amplitude, 0.7);
}

QList<QRectF> WaveCanvas::bars(const QSizeF& size) const
{
    const double width = size.width();
    const double height = size.height();
    const double step = m_barWidth + m_barSpacing;
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0 ||
        !std::isfinite(step) || step <= 0) {
        return {};
    }
    // Leaves half the height free at either end. With size 100x20, bars of 3 and gaps of 2, usable
    // is 80, count is floor(82 / 5) = 16, the row is 78 wide and starts at 11. A narrow size still
    // gets one bar.
    const double usable = std::max(0.0, width - height);
    const double count = std::max(1.0, std::floor((usable + m_barSpacing) / step));
    // Compared as a double, since converting an oversized value to int would be undefined.
    if (count > kMaxBars) {
        return {};
    }
    const int n = int(count);
    const double row = n * step - m_barSpacing;
    const double x0 = (width - row) / 2;
    const double middle = height / 2;
    const double ceiling = height * m_maxHeightRatio;
    const double l = level(m_micAmplitude);
    const double t = m_time;

    QList<QRectF> result;
    result.reserve(n);
    for (int index = 0; index < n; ++index) {
        const double i = index;
        // A single bar would divide 0 by 0; 0.5 puts it at the peak of the envelope, which runs
        // from 0.35 at the ends to 1 in the middle.
        const double u = n == 1 ? 0.5 : i / (n - 1);
        const double envelope = 0.35 + 0.65 * std::sin(std::numbers::pi * u);
        // Stays within 0 to 1 (0.5 ± 0.3 ± 0.2), so the height factor below lies between 0.45 and
        // 1.
        const double wobble = 0.5 + 0.3 * std::sin((5.3 + 0.9 * i) * t + 1.7 * i) +
                              0.2 * std::sin((8.1 + 0.6 * i) * t + 2.9 * i);
        const double ripple = 0.5 + 0.5 * std::sin(2.2 * t + 0.8 * i);
        // In silence l is 0 and a bar keeps its own width as height plus a ripple of at most 1.2,
        // so the row still moves.
        const double h = (ceiling - m_barWidth) * l * envelope * (0.45 + 0.55 * wobble) + m_barWidth +
                         1.2 * ripple * envelope;
        result.append(QRectF(x0 + i * step, middle - h / 2, m_barWidth, h));
    }
    return result;
}

void WaveCanvas::paint(QPainter& painter, const QRectF& frame) const
{
    const QList<QRectF> rects = bars(frame.size());
    if (rects.isEmpty()) {
        return;
    }
    QPainterPath path;
    // Bars that overlap stay filled; the odd-even rule would leave holes there.
    path.setFillRule(Qt::WindingFill);
    const double radius = m_barWidth / 2;
    for (const QRectF& bar : rects) {
        path.addRoundedRect(bar.translated(frame.topLeft()), radius, radius);
    }
    // Keeps the antialiasing hint from leaking into the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, m_color);
    painter.restore();
}

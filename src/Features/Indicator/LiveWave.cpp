/*
 * Sets up a WaveCanvas for the microphone wave and paints it; freezing pins the time to 0 and dims
 * the colour.
 */
#include "Features/Indicator/LiveWave.h"

LiveWave::LiveWave(float amplitude, const QColor& color, bool frozen)
    : m_amplitude(amplitude), m_color(color), m_frozen(frozen)
{}

WaveCanvas LiveWave::canvas(double time) const
{
    QColor color = m_color;
    if (m_frozen) {
        // Scales the colour's own alpha, so 0.8 becomes 0.44.
        color.setAlphaF(color.alphaF() * 0.55f);
    }
    return WaveCanvas(m_amplitude, m_frozen ? 0.0 : time)
        .color(color)
        .barWidth(3)
        .barSpacing(3)
        .maxHeightRatio(11.0 / 15.0);
}

void LiveWave::paint(QPainter& painter, const QRectF& frame, double time) const
{
    canvas(time).paint(painter, frame);
}

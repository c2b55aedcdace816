#pragma once

#include "Shared/Components/WaveCanvas.h"

#include <QColor>
#include <QRectF>

class QPainter;

// The capsule's microphone wave: 3-point bars, 3 apart, up to 11/15 of the height. A frozen wave is
// a still picture, the time-0 pattern in the colour dimmed to 55 %.
class LiveWave
{
public:
    LiveWave(float amplitude, const QColor& color, bool frozen = false);

    bool isFrozen() const { return m_frozen; }
    // The canvas drawn at `time` (seconds since 1 January 2001).
    WaveCanvas canvas(double time) const;
    void paint(QPainter& painter, const QRectF& frame, double time) const;

private:
    float m_amplitude;
    QColor m_color;
    bool m_frozen;
};

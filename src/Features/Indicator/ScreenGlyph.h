#pragma once

#include <QRectF>

class QPainter;

// The screen-recording symbol, with a red dot at its upper right while the screen records. `dot`
// runs from 0 (no dot) to 1 so the dot can grow in and shrink away.
class ScreenGlyph
{
public:
    ScreenGlyph(bool isRecording, double dot);

    // Centred in `frame`.
    void paint(QPainter& painter, const QRectF& frame) const;

private:
    bool m_isRecording;
    double m_dot;
};

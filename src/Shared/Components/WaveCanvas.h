#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>

class QPainter;

// A microphone level as a row of vertical rounded bars, tallest in the middle of the row, each on its
// own blend of sines so the row moves even in silence. Keeps no state: every frame is a function of
// the level, the time (seconds since 1 January 2001, or 0 for a still) and the size.
class WaveCanvas
{
public:
    WaveCanvas(float micAmplitude, double time);

    WaveCanvas& color(const QColor& color);
    WaveCanvas& barWidth(double width);
    WaveCanvas& barSpacing(double spacing);
    WaveCanvas& maxHeightRatio(double ratio);

    // The bars for a canvas of the given size, left to right. None when the size is not finite or
    // empty, or the bars take no room (width plus spacing not above zero).
    QList<QRectF> bars(const QSizeF& size) const;
    void paint(QPainter& painter, const QRectF& frame) const;

    // The level the bars use: clamped to 0...1 (not a number counts as 0), raised to 0.7.
    static double level(float micAmplitude);

private:
    float m_micAmplitude;
    double m_time;
    QColor m_color;
    double m_barWidth = 2.5;
    double m_barSpacing = 2.5;
    double m_maxHeightRatio = 0.6;
};

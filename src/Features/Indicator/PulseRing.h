#pragma once

#include <QColor>
#include <QRectF>
#include <QtGlobal>

class QPainter;

// A ring that keeps growing from its button's edge to 1.9 times its size while it fades out, once
// every 1.4 s, in seven looks a second. Computed from the clock alone, so every ring on screen is in
// step. Never takes clicks.
class PulseRing
{
public:
    static constexpr double kPeriod = 1.4;
    // The looks of one cycle: a ring that rests between them costs nothing to keep on screen.
    static constexpr int kSteps = 10;
    static constexpr int kStepMs = int(kPeriod * 1000) / kSteps;

    explicit PulseRing(const QColor& color);

    // 0 at the start of a cycle, approaching 1 at its end. `time` is in seconds since 1 January 2001.
    static double phase(double time);
    // The look the moment falls in, counted from 1 January 2001: it changes every kStepMs.
    static qint64 look(double time);
    static double scale(double time);
    static double opacity(double time);

    // A circle fitted to `frame` and centred in it.
    void paint(QPainter& painter, const QRectF& frame, double time) const;

private:
    QColor m_color;
};

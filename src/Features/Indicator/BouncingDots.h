#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;

// Three dots that hop one after the other, left to right, while something is being waited for. Each
// hop is half a sine over 0.44 s in a cycle of 1.1 s, the next dot 0.16 s behind.
class BouncingDots
{
public:
    static constexpr double kDiameter = 5;
    static constexpr double kSpacing = 3;

    struct Dot
    {
        double opacity;
        // Points above the resting line.
        double lift;
    };

    explicit BouncingDots(const QColor& color);

    static QSizeF size();
    // Dot `index` (0...2) at `time`, seconds since 1 January 2001.
    static Dot dot(int index, double time);

    // Centred in `frame`; the hop rises above it without moving the row.
    void paint(QPainter& painter, const QRectF& frame, double time) const;

private:
    QColor m_color;
};

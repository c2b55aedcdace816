#pragma once

#include <QRectF>

class QPainter;

// The window buttons of a Linux desktop's title bar, as the wizard's drawn windows show them:
// minimise, maximise and close, grey glyphs on round buttons, at the right end of the bar.
class OnbWindowButtons
{
public:
    // Paints them at the right end of `bar`, `button` points across, and returns the width they
    // take from the bar's right edge.
    static double paint(QPainter& painter, const QRectF& bar, double button = 22);
};

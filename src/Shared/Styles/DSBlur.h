#pragma once

#include <QImage>

// Gaussian-like blurs (three box passes each way): of a whole image, for the frosted snapshot
// behind a sheet, and of an alpha mask, for shadows.
class DSBlur
{
public:
    // `radius` in device pixels; 0 returns the image unchanged.
    static QImage blurred(const QImage& image, double radius);
    // Three box passes of 2 * box + 1 pixels each way over the alpha channel of a premultiplied
    // ARGB image, in place; every pixel becomes black at its blurred alpha.
    static void blurAlpha(QImage& image, int box);
};

#pragma once

#include <QImage>

// A Gaussian-like blur of a whole image (three box passes each way), used for the frosted
// snapshot behind a sheet.
class DSBlur
{
public:
    // `radius` in device pixels; 0 returns the image unchanged.
    static QImage blurred(const QImage& image, double radius);
};

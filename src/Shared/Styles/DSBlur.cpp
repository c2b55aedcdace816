/*
 * Approximates a Gaussian blur with three rounds of a horizontal and a vertical box average. A
 * running sum makes the cost per pixel independent of the radius. blurred() works on a converted
 * copy and averages all four channels, while blurAlpha() changes the given image in place and
 * keeps just its alpha.
 */
#include "DSBlur.h"

#include <cmath>
#include <vector>

namespace {

int clampedIndex(int index, int last)
{
    return index < 0 ? 0 : (index > last ? last : index);
}

// The pixels of one line of a box pass, whichever way it runs: along a line they lie one pixel
// apart horizontally and one scan line apart vertically. They are walked through raw pointers.
struct PassLines
{
    PassLines(QImage& image, bool horizontal)
        : pixels(reinterpret_cast<QRgb*>(image.bits())), count(horizontal ? image.height() : image.width()),
          length(horizontal ? image.width() : image.height())
    {
        // Scan lines may be padded beyond the image width, so vertical steps come from
        // bytesPerLine().
        const qsizetype pixelsPerLine = image.bytesPerLine() / qsizetype(sizeof(QRgb));
        step = horizontal ? 1 : pixelsPerLine;
        lineStep = horizontal ? pixelsPerLine : 1;
    }

    QRgb* line(int index) const { return pixels + index * lineStep; }

    QRgb* pixels;
    int count;
    int length;
    qsizetype step = 1;
    qsizetype lineStep = 1;
};

// One box pass over all four channels of premultiplied ARGB; the channels are taken apart by
// shifts, which stay cheap in unoptimized builds.
void boxPass(QImage& image, int radius, bool horizontal)
{
    const PassLines lines(image, horizontal);
    const int window = 2 * radius + 1;
    const int last = lines.length - 1;
    // The line is copied first, because the loop below overwrites pixels that the window still has
    // to subtract.
    std::vector<QRgb> source(static_cast<size_t>(lines.length));
    QRgb* copy = source.data();
    for (int index = 0; index < lines.count; ++index) {
        QRgb* first = lines.line(index);
        for (int i = 0; i < lines.length; ++i) {
            copy[i] = first[i * lines.step];
        }
        int alpha = 0;
        int red = 0;
        int green = 0;
        int blue = 0;
        // Beyond the ends the edge pixel repeats: with radius 2 the first window reads pixels 0,
        // 0, 0, 1, 2, and the divisor stays 5 everywhere.
        for (int i = -radius; i <= radius; ++i) {
            const QRgb pixel = copy[clampedIndex(i, last)];
            alpha += int(pixel >> 24);
            red += int((pixel >> 16) & 0xffu);
            green += int((pixel >> 8) & 0xffu);
            blue += int(pixel & 0xffu);
        }
        for (int i = 0; i < lines.length; ++i) {
            first[i * lines.step] = QRgb(alpha / window) << 24 | QRgb(red / window) << 16 |
                                    QRgb(green / window) << 8 | QRgb(blue / window);
            // Moves the window on by one: with radius 2, going from pixel 0 to 1 drops the index
            // clamped to 0 and adds pixel 3.
            const QRgb leaving = copy[clampedIndex(i - radius, last)];
            const QRgb entering = copy[clampedIndex(i + radius + 1, last)];
            alpha += int(entering >> 24) - int(leaving >> 24);
            red += int((entering >> 16) & 0xffu) - int((leaving >> 16) & 0xffu);
            green += int((entering >> 8) & 0xffu) - int((leaving >> 8) & 0xffu);
            blue += int(entering & 0xffu) - int(leaving & 0xffu);
        }
    }
}

// One box pass over the alpha channel only; the result is black at that alpha.
void alphaPass(QImage& image, int radius, bool horizontal)
{
    const PassLines lines(image, horizontal);
    const int window = 2 * radius + 1;
    const int last = lines.length - 1;
    std::vector<int> source(static_cast<size_t>(lines.length));
    int* alphas = source.data();
    for (int index = 0; index < lines.count; ++index) {
        QRgb* first = lines.line(index);
        for (int i = 0; i < lines.length; ++i) {
            alphas[i] = int(first[i * lines.step] >> 24);
        }
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            sum += alphas[clampedIndex(i, last)];
        }
        for (int i = 0; i < lines.length; ++i) {
            first[i * lines.step] = QRgb(sum / window) << 24;
            // The same sliding step as in boxPass(), on the copied alphas; it comes after the
            // write because the sum belongs to pixel i until then.
            sum += alphas[clampedIndex(i + radius + 1, last)] - alphas[clampedIndex(i - radius, last)];
        }
    }
}

} // namespace

QImage DSBlur::blurred(const QImage& image, double radius)
{
    // If the format already matches, the data is shared with the caller's image until bits()
    // detaches it in the first pass, so that image stays unchanged.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double sigma = radius / 2.0;
    // Turns the blur radius into a box radius: 10 gives sigma 5, then the root of 34.33 is 5.86,
    // less 0.5 is 5.36, rounded to 5, a window of 11 pixels.
    const int box = static_cast<int>(std::lround(std::sqrt(4.0 * sigma * sigma / 3.0 + 1.0) - 0.5));
    if (box <= 0) {
        return result;
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(result, box, true);
        boxPass(result, box, false);
    }
    return result;
}

// The image must have 32-bit pixels with alpha in the top byte, since no conversion is done here.
// `box` is the box radius itself, not a blur radius as in blurred(); zero or less leaves the image
// as it is.
void DSBlur::blurAlpha(QImage& image, int box)
{
    if (box <= 0) {
        return;
    }
    for (int pass = 0; pass < 3; ++pass) {
        alphaPass(image, box, true);
        alphaPass(image, box, false);
    }
}

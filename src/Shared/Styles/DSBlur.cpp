#include "DSBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void boxPass(QImage& image, int radius, bool horizontal)
{
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int window = 2 * radius + 1;
    std::vector<QRgb> source(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int i) -> QRgb& {
            const int x = horizontal ? i : line;
            const int y = horizontal ? line : i;
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i) {
            source[static_cast<size_t>(i)] = pixel(i);
        }
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](QRgb c, int sign) {
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        for (int i = -radius; i <= radius; ++i) {
            add(source[static_cast<size_t>(std::clamp(i, 0, length - 1))], 1);
        }
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(source[static_cast<size_t>(std::clamp(i - radius, 0, length - 1))], -1);
            add(source[static_cast<size_t>(std::clamp(i + radius + 1, 0, length - 1))], 1);
        }
    }
}

} // namespace

QImage DSBlur::blurred(const QImage& image, double radius)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double sigma = radius / 2.0;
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

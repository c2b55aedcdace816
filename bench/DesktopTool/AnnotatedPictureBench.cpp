/*
 * Times DesktopToolPicture::annotate on a 2560x1440 picture with 350 elements, beside a plain
 * scaling and JPEG encoding of the same picture. The picture and the table are built before the
 * loops, so neither is in the timings.
 */
#include "Services/DesktopTool/DesktopToolPicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QRectF kWindow(0, 0, 2560, 1440);

QImage windowPicture()
{
    QImage picture(2560, 1440, QImage::Format_ARGB32);
    picture.fill(QColor(240, 240, 240));
    QPainter painter(&picture);
    for (int y = 0; y < 1440; y += 24) {
        painter.fillRect(0, y, 2560, 12, QColor(200, 210, 220));
    }
    return picture;
}

DesktopToolElements elements()
{
    DesktopToolElements table;
    for (int i = 0; i < 350; ++i) {
        // Keys run from 1 to 350, labels from @e0 to @e349. In rows of 25, the last one (i = 349)
        // is in column 24, row 13: x 2410 to 2490, y 1310 to 1340, still inside the window.
        table.insert(i + 1, DesktopToolElement{QStringLiteral("@e%1").arg(i),
                                               QRectF((i % 25) * 100 + 10, (i / 25) * 100 + 10, 80, 30)});
    }
    return table;
}

void annotatedPicture(benchmark::State& state)
{
    const QImage picture = windowPicture();
    const DesktopToolElements table = elements();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DesktopToolPicture::annotate(picture, kWindow, table));
    }
}
BENCHMARK(annotatedPicture)->Unit(benchmark::kMillisecond);

// The baseline: the same picture scaled and encoded, nothing drawn over it.
void bareScaleAndEncode(benchmark::State& state)
{
    const QImage picture = windowPicture();
    for (auto _ : state) {
        QImage scaled(1280, 720, QImage::Format_RGB888);
        QPainter painter(&scaled);
        // Covers every pixel of the new image, whose contents start uninitialised.
        painter.drawImage(QRectF(0, 0, 1280, 720), picture);
        // Painting must end before the writer reads the image.
        painter.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(60);
        writer.write(scaled);
        benchmark::DoNotOptimize(jpeg);
    }
}
BENCHMARK(bareScaleAndEncode)->Unit(benchmark::kMillisecond);

} // namespace

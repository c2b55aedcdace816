#include "Features/Indicator/PillLayers.h"
#include "Features/Indicator/Pill.h"
#include "Models/Indicator/IndicatorStyle.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "TextRecorder.h"

namespace {

// A paint device that draws nothing and counts what it is asked to draw: outlines (paths,
// polygons, rectangles, ellipses) and pictures.
class CountingDevice : public TextRecorder
{
public:
    int outlines = 0;
    int pictures = 0;

    void drawPath(const QPainterPath&) override { ++outlines; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++outlines; }
    void drawRects(const QRectF*, int) override { ++outlines; }
    void drawEllipse(const QRectF&) override { ++outlines; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++pictures; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        ++pictures;
    }
};

const QColor kRing(230, 80, 80, 51);

QImage painted(const std::function<void(QPainter&)>& draw)
{
    QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter);
    return image;
}

// The largest difference of any channel of any pixel, premultiplied as drawn: a nearly clear
// pixel's colour alone means nothing.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = a.constScanLine(y);
        const auto* q = b.constScanLine(y);
        for (qsizetype i = 0; i < a.bytesPerLine(); ++i) {
            largest = std::max(largest, std::abs(int(p[i]) - int(q[i])));
        }
    }
    return largest;
}

} // namespace

// A pill drawn again at the same size and place draws only its content: its shadow, halo, body and
// hairline are copied from pictures made the first time.
TEST(PillLayersTest, APillDrawnAgainDrawsOnlyItsContent)
{
    PillLayers::clear();
    const QRectF body(40.25, 14.5, 80, 30);
    int contentOutlines = 0;
    const auto content = [&contentOutlines](QPainter& painter, const QRectF& inside) {
        painter.drawRect(inside.adjusted(20, 10, -20, -10));
        ++contentOutlines;
    };
    CountingDevice first;
    {
        QPainter painter(&first);
        Pill::paint(painter, body, kRing, content);
    }
    CountingDevice again;
    {
        QPainter painter(&again);
        for (int frame = 0; frame < 3; ++frame) {
            Pill::paint(painter, body, kRing, content);
        }
    }
    EXPECT_EQ(contentOutlines, 4);
    EXPECT_EQ(again.outlines, 3) << "only the content's rectangle is drawn on each frame";
    EXPECT_GT(again.pictures, 0);
}

// Copied or drawn, the pill is the same picture, wherever it lies on the pixel grid and with or
// without its ring; a scaled pill (growing in) is drawn as it is.
TEST(PillLayersTest, TheCopiesAreThePillAsDrawn)
{
    const QPointF places[] = {{40, 14}, {40.25, 14.5}, {41.7, 13.06}};
    for (const std::optional<QColor>& ring : {std::optional<QColor>(), std::optional(kRing)}) {
        for (const QPointF& place : places) {
            SCOPED_TRACE(testing::Message() << place.x() << "," << place.y() << " ring " << ring.has_value());
            const QRectF body(place, QSizeF(80, 30));
            const auto content = [](QPainter& painter, const QRectF& inside) {
                painter.fillRect(inside.adjusted(30, 8, -30, -8), Qt::white);
            };
            const QImage direct = painted([&](QPainter& painter) {
                Pill::paintUnder(painter, body, ring);
                content(painter, body);
                Pill::paintOver(painter, body);
            });
            PillLayers::clear();
            const QImage copied =
                painted([&](QPainter& painter) { Pill::paint(painter, body, ring, content); });
            EXPECT_LE(largestDifference(direct, copied), 8);
            EXPECT_EQ(PillLayers::keptCount(), 1);
        }
    }
    PillLayers::clear();
    const QImage scaled = painted([](QPainter& painter) {
        painter.scale(1.1, 1.1);
        Pill::paint(painter, QRectF(20, 10, 80, 30), std::nullopt, {});
    });
    EXPECT_EQ(PillLayers::keptCount(), 0);
    EXPECT_NE(scaled.pixelColor(70, 30).alpha(), 0);
}

/*
 * Pictures are made from plain grey images, and coloured pixels are counted in chosen rectangles,
 * so marks and rulers are checked by place and colour without a stored picture to compare with.
 * The last test draws nothing: it feeds small JSON values and cells to the snapshot helpers and
 * compares the texts and frames that come back.
 */
#include "Services/DesktopTool/DesktopToolPicture.h"
#include "Services/DesktopTool/DesktopToolSnapshot.h"

#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The grey background (90, 90, 90) fails the test for red and white fails the tests for green and
// blue, so neither is counted.
bool reddish(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

bool bluish(QRgb pixel)
{
    return qBlue(pixel) > 180 && qRed(pixel) < 120;
}

int countIn(const QImage& image, const QRect& area, bool (*wanted)(QRgb))
{
    int count = 0;
    // Clipping keeps pixel() within the image; an area wholly outside gives an empty rectangle and
    // a count of 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += wanted(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

QImage grey(QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(90, 90, 90));
    return image;
}

TEST(DesktopToolPictureTest, ThePictureIsAtMostTheWidestWidthInWholePixels)
{
    struct Case
    {
        QRectF window;
        std::optional<QSize> size;
        double scale;
    };
    // A width of 2560 is halved to 1280, and 1440 becomes 720 with it. For 1281.5 the scale is
    // about 1.0012, and 100 / 1.0012 = 99.88 is cut down to 99, not rounded up. A zero or infinite
    // width has neither size nor picture, so the scale of those rows is not compared.
    const QList<Case> cases = {
        {QRectF(0, 0, 800, 600), QSize(800, 600), 1.0},
        {QRectF(10, 20, 2560, 1440), QSize(1280, 720), 2.0},
        {QRectF(0, 0, 1281.5, 100), QSize(1280, 99), 1281.5 / 1280},
        {QRectF(0, 0, 0, 600), std::nullopt, 0},
        {QRectF(0, 0, std::numeric_limits<double>::infinity(), 600), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopToolPicture::sizeFor(c.window), c.size) << c.window.width();
        // The 64 × 48 source matches none of the expected sizes, so the result's size has to come
        // from the window.
        const std::optional<DesktopToolPicture> picture =
            DesktopToolPicture::annotate(grey(QSize(64, 48)), c.window, DesktopToolElements());
        // Stops the test on a mismatch, so that c.size holds a value wherever it is dereferenced
        // below.
        ASSERT_EQ(picture.has_value(), c.size.has_value());
        if (picture) {
            EXPECT_EQ(picture->image.size(), *c.size);
            EXPECT_DOUBLE_EQ(picture->scale, c.scale);
            EXPECT_EQ(QImage::fromData(picture->jpeg, "JPEG").size(), *c.size);
        }
    }
}

TEST(DesktopToolPictureTest, ElementsAtLeastEightPixelsLargeAreMarkedWithTheirNumbers)
{
    // Frames are in the window's own coordinate space, so each one below includes the origin of
    // 100. Element 15 lies 1500,200 into the window: times 0.64 that is 960,128, and its 200 × 100
    // becomes 128 × 64.
    const QRectF window(100, 100, 2000, 1000); // scaled by 0.64
    DesktopToolElements elements;
    elements.insert(
        12, DesktopToolElement{QStringLiteral("@a"), QRectF(100 + 500, 100 + 500, 12.5, 12.5)}); // 8 × 8
    elements.insert(
        13, DesktopToolElement{QStringLiteral("@b"), QRectF(100 + 1000, 100 + 500, 12.3, 40)}); // 7.9 wide
    // An element without a frame has no place to be marked, and must not keep the picture from
    // being made.
    elements.insert(14, DesktopToolElement{QStringLiteral("@c"), std::nullopt});
    elements.insert(15, DesktopToolElement{QStringLiteral("@d"), QRectF(100 + 1500, 100 + 200, 200, 100)});
    const std::optional<DesktopToolPicture> picture =
        DesktopToolPicture::annotate(grey(QSize(200, 100)), window, elements);
    ASSERT_TRUE(picture);
    const QImage& image = picture->image;
    EXPECT_EQ(image.size(), QSize(1280, 640));
    // Element 12's box at 320,320 is marked; element 13's at 640,320 is not.
    EXPECT_GT(countIn(image, QRect(318, 318, 14, 14), reddish), 8);
    // The area reaches a few pixels beyond where a box of about 8 × 26 would be drawn, so a stray
    // border would be counted too. Its height is enough; the width of 7.9 alone rules the element
    // out.
    EXPECT_EQ(countIn(image, QRect(636, 316, 16, 34), reddish), 0);
    // Element 15's tag: opaque red behind white digits at the box's top-left corner.
    const QRect tag(960, 128, 18, 12);
    EXPECT_GT(countIn(image, tag, reddish), 60);
    EXPECT_GT(countIn(image, tag, [](QRgb p) { return qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230; }),
              3);
    EXPECT_EQ(countIn(image, QRect(990, 150, 80, 30), reddish), 0); // the inside is left unpainted
}

TEST(DesktopToolPictureTest, RulersRunEveryHundredPixelsUpToTheEdge)
{
    const std::optional<DesktopToolPicture> picture =
        DesktopToolPicture::annotate(grey(QSize(10, 10)), QRectF(0, 0, 1280, 300), DesktopToolElements());
    ASSERT_TRUE(picture);
    const QImage& image = picture->image;
    // 1200 is the last multiple of 100 inside a width of 1280; for the height of 300 those are 100
    // and 200, checked below.
    for (int x = 100; x <= 1200; x += 100) {
        EXPECT_GT(countIn(image, QRect(x, 0, 24, 10), bluish), 3) << x;
    }
    EXPECT_GT(countIn(image, QRect(0, 100, 24, 10), bluish), 3);
    EXPECT_GT(countIn(image, QRect(0, 200, 24, 10), bluish), 3);
    // This square lies between the edges and the first marks at 100, where no ruler may paint.
    EXPECT_EQ(countIn(image, QRect(30, 30, 60, 60), bluish), 0);
}

TEST(DesktopToolPictureTest, SnapshotHelpersReadTheToolsValues)
{
    // Pairs are column, then row, both counted from zero: {1, 2} is column B, row 3. The letters
    // have no zero digit, so Z (25) is followed by AA (26), and ZZ (701) by AAA (702).
    const QList<QPair<QPair<int, int>, QString>> addresses = {
        {{0, 0}, QStringLiteral("A1")},     {{1, 2}, QStringLiteral("B3")},
        {{25, 0}, QStringLiteral("Z1")},    {{26, 0}, QStringLiteral("AA1")},
        {{27, 9}, QStringLiteral("AB10")},  {{701, 0}, QStringLiteral("ZZ1")},
        {{702, 0}, QStringLiteral("AAA1")}, {{-1, 0}, QStringLiteral("?")},
    };
    for (const auto& [at, address] : addresses) {
        EXPECT_EQ(DesktopToolSnapshot::address(at.first, at.second), address);
    }
    const auto text = [](const char* json) {
        return DesktopToolSnapshot::text(QJsonDocument::fromJson(json).object());
    };
    // A value wins over a text, and a number comes back as its digits.
    EXPECT_EQ(text(R"({"data":{"value":5,"text":"t"}})"), QStringLiteral("5"));
    EXPECT_EQ(text(R"({"data":{"text":"t"}})"), QStringLiteral("t"));
    EXPECT_EQ(text(R"({"ok":true})"), QString());
    const auto frame = [](const char* json) {
        return DesktopToolSnapshot::frame(QJsonDocument::fromJson(json).object().value(QLatin1String("b")));
    };
    // The centre is 10 + 100 / 2 = 60 and 20 + 40 / 2 = 40. A missing side, a side given as a
    // string or one too large for a double gives no frame at all.
    EXPECT_EQ(frame(R"({"b":{"x":10,"y":20,"width":100,"height":40}})")->center(), QPointF(60, 40));
    EXPECT_FALSE(frame(R"({"b":{"x":10,"y":20,"width":100}})"));
    EXPECT_FALSE(frame(R"({"b":{"x":10,"y":20,"width":"100","height":40}})"));
    EXPECT_FALSE(frame(R"({"b":{"x":10,"y":20,"width":1e999,"height":40}})"));

    DesktopToolSnapshot snapshot = DesktopToolSnapshot::read(QJsonObject{});
    // Cells are numbered from 1 in the order given. The second has no value, so its line ends
    // after the address.
    snapshot.addCells({{QStringLiteral("B3"), QStringLiteral("42"), QRectF(0, 0, 10, 10)},
                       {QStringLiteral("?"), QString(), QRectF(0, 10, 10, 10)}});
    EXPECT_EQ(snapshot.text(QStringLiteral("calc"), QString(), {}, {}, [](const QString& s) { return s; }),
              QStringLiteral("app: calc (?)   window: \"\"\n  [1] cell B3 value=\"42\"\n  [2] cell ?"));
    EXPECT_TRUE(snapshot.elements()[1].ref.isEmpty());
}

} // namespace

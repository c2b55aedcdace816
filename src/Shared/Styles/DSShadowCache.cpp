/*
 * Renders a rounded rectangle in black, blurs its alpha, tints it and keeps the result as a
 * pixmap. Painting looks the image up by everything that shapes it and renders only on a miss. The
 * image is larger than the shape by a margin on every side, and the origin handed back with it
 * compensates for that margin and adds the vertical offset.
 */
#include "DSShadowCache.h"

#include "DSBlur.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Entries are inserted at the default cost of 1, so this limits the number of images, not their
// memory.
constexpr int kMaxEntries = 256;

// What the blurred image depends on; looked up on every paint of a shadow, so it is a plain value
// rather than text put together each time.
struct ShadowKey
{
    double width;
    double height;
    double radius;
    double blur;
    QRgb color;
    qreal dpr;

    bool operator==(const ShadowKey&) const = default;
};

size_t qHash(const ShadowKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.width, key.height, key.radius, key.blur, key.color, key.dpr);
}

QCache<ShadowKey, QPixmap>& cache()
{
    static QCache<ShadowKey, QPixmap> instance(kMaxEntries);
    return instance;
}

QPixmap render(const QSizeF& size, double radius, const DSShadow& shadow, qreal dpr, int margin)
{
    // A 100 x 40 shape with blur 10 at ratio 2 has a margin of 16, giving 132 x 72 points or 264 x
    // 144 pixels.
    const QSize pixels((QSizeF(size.width() + 2 * margin, size.height() + 2 * margin) * dpr).toSize());
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur works on the image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpr, dpr);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(QPointF(margin, margin), size), radius, radius);
    }
    // Three box passes approximate a Gaussian whose standard deviation is half the blur radius: a
    // box of 2r + 1 pixels has a variance of r(r + 1) / 3, three of them r(r + 1).
    const double sigma = shadow.blur * dpr / 2.0;
    // Solves r(r + 1) = sigma² for r. Blur 10 at ratio 2 gives sigma 10 and r = 9.51, rounded to
    // 10; three passes then reach 30 pixels, inside the 32-pixel margin.
    const int box = static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0));
    DSBlur::blurAlpha(image, box);
    QImage tinted(image.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter painter(&tinted);
        painter.drawImage(0, 0, image);
        // SourceIn keeps the blurred alpha as a mask and replaces the black with the shadow's
        // colour, multiplying in its opacity.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), shadow.color);
    }
    QPixmap pixmap = QPixmap::fromImage(tinted);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

QPixmap DSShadowCache::pixmap(const QSizeF& size, double radius, const DSShadow& shadow, qreal dpr,
                              QPointF* origin)
{
    const int margin = static_cast<int>(std::ceil(shadow.blur * 1.5)) + 1;
    if (origin) {
        *origin = QPointF(-margin, -margin + shadow.y);
    }
    // The vertical offset is left out because it only moves the origin, so shadows that differ
    // just in offset share one image. The margin follows from the blur and needs no field either.
    const ShadowKey key{size.width(), size.height(), radius, shadow.blur, shadow.color.rgba(), dpr};
    if (QPixmap* cached = cache().object(key)) {
        return *cached;
    }
    auto* rendered = new QPixmap(render(size, radius, shadow, dpr, margin));
    // Copied before the insert, which hands ownership of the pointer to the cache; the copy shares
    // the pixel data.
    QPixmap result = *rendered;
    cache().insert(key, rendered);
    return result;
}

void DSShadowCache::paint(QPainter& painter, const QRectF& rect, double radius, const DSShadow& shadow)
{
    if (!shadow.isVisible() || rect.isEmpty()) {
        return;
    }
    QPointF origin;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap image = pixmap(rect.size(), radius, shadow, dpr, &origin);
    painter.drawPixmap(rect.topLeft() + origin, image);
}

int DSShadowCache::cachedCount()
{
    return cache().count();
}

void DSShadowCache::clear()
{
    cache().clear();
}

#include "DSShadowCache.h"

#include "DSBlur.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kMaxEntries = 256;

QCache<QString, QPixmap>& cache()
{
    static QCache<QString, QPixmap> instance(kMaxEntries);
    return instance;
}

QPixmap render(const QSizeF& size, double radius, const DSShadow& shadow, qreal dpr, int margin)
{
    const QSize pixels((QSizeF(size.width() + 2 * margin, size.height() + 2 * margin) * dpr).toSize());
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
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
    const int box = static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0));
    DSBlur::blurAlpha(image, box);
    QImage tinted(image.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter painter(&tinted);
        painter.drawImage(0, 0, image);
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
    const QString key = QStringLiteral("%1x%2|%3|%4|%5|%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(shadow.blur)
                            .arg(shadow.color.rgba())
                            .arg(dpr);
    if (QPixmap* cached = cache().object(key)) {
        return *cached;
    }
    auto* rendered = new QPixmap(render(size, radius, shadow, dpr, margin));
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

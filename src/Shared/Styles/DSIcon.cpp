/*
 * Finds symbols as SVG files in the compiled-in resources and renders them into tinted pixmaps.
 * Each lookup first makes sure the resources are registered. Painting goes through pixmap(), which
 * keeps its results in Qt's shared pixmap cache, so a repeated request skips the file and the SVG
 * renderer.
 */
#include "DSIcon.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

// Stays outside the namespace below because Q_INIT_RESOURCE cannot be used inside one.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

const QString kPrefix = QStringLiteral(":/kestro/icons/");

void ensureResources()
{
    // A static local is initialised once, so later calls cost almost nothing.
    static const bool done = [] {
        initIconResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

bool DSIcon::has(const QString& name)
{
    ensureResources();
    return QFile::exists(kPrefix + name + QStringLiteral(".svg"));
}

QStringList DSIcon::names()
{
    ensureResources();
    QStringList result;
    for (const QString& file : QDir(kPrefix).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        // Drops the four characters of ".svg", leaving a name that has() and pixmap() accept.
        result.append(file.chopped(4));
    }
    return result;
}

QPixmap DSIcon::pixmap(const QString& name, double size, const QColor& color, qreal dpr, int weight)
{
    ensureResources();
    // Everything that affects the pixels is part of the key, or one variant would be returned for
    // another.
    const QString key =
        QStringLiteral("dsicon|%1|%2|%3|%4|%5").arg(name).arg(size).arg(color.rgba()).arg(dpr).arg(weight);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    QFile file(kPrefix + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray svg = file.readAll();
    // Heavier fonts get heavier strokes, as a symbol set in a semibold font would.
    const char* stroke = weight >= 700   ? "stroke-width=\"2.8\""
                         : weight >= 600 ? "stroke-width=\"2.4\""
                         : weight >= 500 ? "stroke-width=\"2.2\""
                                         : nullptr;
    // Only strokes written exactly as width 2 are replaced. Weight 600 draws them at 2.4; below
    // 500 the file is left as it is.
    if (stroke) {
        svg.replace("stroke-width=\"2\"", stroke);
    }
    QSvgRenderer renderer(svg);
    // Size 16 at a ratio of 1.5 gives 24 pixels; the minimum of 1 avoids a null image for tiny
    // sizes.
    const int pixels = qMax(1, qRound(size * dpr));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // Source-in keeps the coverage of the drawn strokes and replaces their colour, so the
        // colours in the SVG do not matter.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, result);
    return result;
}

void DSIcon::paint(QPainter& painter, const QRectF& rect, const QString& name, double size,
                   const QColor& color, int weight)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap image = pixmap(name, size, color, dpr, weight);
    if (image.isNull()) {
        return;
    }
    // A symbol larger than the rectangle extends evenly past its edges; nothing clips it.
    const QPointF topLeft(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0);
    painter.drawPixmap(QRectF(topLeft, QSizeF(size, size)), image, QRectF(image.rect()));
}

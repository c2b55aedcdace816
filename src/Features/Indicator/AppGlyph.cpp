/*
 * Paints an icon as a blend between its normal and its switched-off look, driven by one value from
 * 0 to 1 that the constructor fixes. Each paint call renders the icon anew at the device's pixel
 * density, greys it pixel by pixel and lays the strike over it; nothing is cached between calls.
 */
#include "Features/Indicator/AppGlyph.h"

#include <QPainter>

#include <algorithm>

// The clamp keeps the opacity and the strike's width in range when an animated value runs past 0
// or 1.
AppGlyph::AppGlyph(const QIcon& icon, double disabled)
    : m_icon(icon), m_disabled(std::clamp(disabled, 0.0, 1.0))
{}

QImage AppGlyph::iconImage(const QIcon& icon, int pixels, double greyness)
{
    const QSize square(pixels, pixels);
    const QList<QSize> sizes = icon.availableSizes();
    // Not every icon has a square picture; the box is filled all the same.
    const QSize source = sizes.isEmpty() ? square : icon.actualSize(square);
    // ARGB32 stores straight, not premultiplied, colour in 32-bit pixels; the QRgb cast and the
    // per-channel mix below depend on that.
    QImage image = icon.pixmap(source.isEmpty() ? square : source)
                       .toImage()
                       .scaled(square, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    if (greyness <= 0) {
        return image;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = qGray(pixel);
            // Linear step towards the grey: channel 200 with grey 100 and greyness 0.5 gives 150;
            // alpha stays untouched.
            const auto mix = [&](int channel) { return qRound(channel + (grey - channel) * greyness); };
            line[x] = qRgba(mix(qRed(pixel)), mix(qGreen(pixel)), mix(qBlue(pixel)), qAlpha(pixel));
        }
    }
    return image;
}

void AppGlyph::paint(QPainter& painter, const QRectF& frame) const
{
    const QRectF box(frame.center() - QPointF(kIconSize / 2, kIconSize / 2), QSizeF(kIconSize, kIconSize));
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * (1.0 - 0.55 * m_disabled));
    // On a display of ratio 2 the picture is made 36 pixels wide and drawn into the 18-point box,
    // so it stays sharp.
    painter.drawImage(box, iconImage(m_icon, qRound(kIconSize * dpr), m_disabled));
    painter.restore();

    // The strike is rotated first and then widened sideways, so while the icon is on it is an
    // invisible vertical sliver.
    painter.save();
    painter.translate(frame.center());
    painter.scale(0.01 + 0.99 * m_disabled, 1.0);
    painter.rotate(-45);
    painter.setOpacity(painter.opacity() * m_disabled);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(-10, -1, 20, 2), 1, 1);
    painter.restore();
}

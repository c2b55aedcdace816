/*
 * Finds or draws the pair of pictures for a pill and copies them into place. PillLayers::at splits
 * the body's device position into a whole pixel and a remainder in sixteenths; only the remainder
 * enters the key, so a pill moved by whole pixels reuses its pictures. The pairs sit in one shared
 * list, most recently used first, and the last one drops out beyond kKept.
 */
#include "Features/Indicator/PillLayers.h"

#include "Features/Indicator/Pill.h"

#include <QPainter>

#include <cmath>
#include <deque>
#include <functional>

namespace {

// How far a pill's shadow and halo reach beyond its body, in points.
constexpr double kMargin = 20;
// The steps of a body's place within a device pixel.
constexpr int kSteps = 16;

struct Key
{
    QSizeF size;
    std::optional<QRgb> ring;
    qreal ratio = 1;
    QPoint phase;

    bool operator==(const Key&) const = default;
};

struct Kept
{
    Key key;
    QImage under;
    QImage over;
};

std::deque<Kept>& kept()
{
    static std::deque<Kept> pills;
    return pills;
}

int marginPixels(qreal ratio)
{
    return int(std::ceil(kMargin * ratio));
}

QImage picture(const Key& key, const std::function<void(QPainter&, const QRectF&)>& draw)
{
    const int margin = marginPixels(key.ratio);
    // The 2 extra pixels leave room for the phase, which shifts the body by up to 15/16 pixel, and
    // for the rounding of the size. A 100 by 30 body at ratio 2 has a margin of 40 and gets 282 by
    // 142 pixels.
    const QSize pixels = (key.size * key.ratio).toSize() + QSize(2 * margin + 2, 2 * margin + 2);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(key.ratio);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF corner = (QPointF(margin, margin) + QPointF(key.phase) / kSteps) / key.ratio;
    draw(painter, QRectF(corner, key.size));
    return image;
}

const Kept& keptFor(const Key& key)
{
    std::deque<Kept>& pills = kept();
    for (auto it = pills.begin(); it != pills.end(); ++it) {
        if (it->key == key) {
            if (it != pills.begin()) {
                // Moved out first, because erase destroys the entry.
                Kept found = std::move(*it);
                pills.erase(it);
                pills.push_front(std::move(found));
            }
            return pills.front();
        }
    }
    const std::optional<QColor> ring = key.ring ? std::optional(QColor::fromRgba(*key.ring)) : std::nullopt;
    pills.push_front(
        {key, picture(key, [&ring](QPainter& p, const QRectF& body) { Pill::paintUnder(p, body, ring); }),
         picture(key, [](QPainter& p, const QRectF& body) { Pill::paintOver(p, body); })});
    if (pills.size() > size_t(PillLayers::kKept)) {
        pills.pop_back();
    }
    return pills.front();
}

} // namespace

std::optional<PillLayers::Placed> PillLayers::at(QPainter& painter, const QRectF& body,
                                                 const std::optional<QColor>& ring)
{
    const QTransform world = painter.worldTransform();
    // The pictures are copied unscaled, so a shift is the most the painter may apply.
    if (world.type() > QTransform::TxTranslate || !painter.device() || body.isEmpty()) {
        return std::nullopt;
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPointF device = world.map(body.topLeft()) * ratio;
    const qint64 stepsX = std::llround(device.x() * kSteps);
    const qint64 stepsY = std::llround(device.y() * kSteps);
    // Floor keeps the phase within 0 to 15 left of or above the origin too: -0.25 pixel is -4
    // steps, giving whole -1 and phase 12.
    const QPoint whole(int(std::floor(double(stepsX) / kSteps)), int(std::floor(double(stepsY) / kSteps)));
    const QPoint phase(int(stepsX - qint64(whole.x()) * kSteps), int(stepsY - qint64(whole.y()) * kSteps));
    const Kept& pill =
        keptFor({body.size(), ring ? std::optional(ring->rgba()) : std::nullopt, ratio, phase});
    const int margin = marginPixels(ratio);
    // Placed holds its own QImage handles, so the pictures outlast their entry's removal from the
    // list.
    return Placed{pill.under, pill.over, whole - QPoint(margin, margin)};
}

void PillLayers::Placed::draw(QPainter& painter, const QImage& layer) const
{
    painter.save();
    painter.resetTransform();
    // The corner already includes the painter's shift, hence the reset transform; dividing by the
    // ratio turns device pixels into the painter's points, 101 at ratio 2 becoming 50.5.
    painter.drawImage(QPointF(corner) / layer.devicePixelRatio(), layer);
    painter.restore();
}

int PillLayers::keptCount()
{
    return int(kept().size());
}

void PillLayers::clear()
{
    kept().clear();
}

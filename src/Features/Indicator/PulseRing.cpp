#include "Features/Indicator/PulseRing.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Pictures of rings kept; a capsule shows one or two colours at one size.
constexpr qsizetype kMaxPictures = 4 * PulseRing::kSteps;

// The band between the circles a point inside and a point outside the radius, grown by the scale:
// the 2-point line widens with the ring.
QPainterPath band(const QPointF& centre, double radius, double scale)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(centre, (radius + 1.0) * scale, (radius + 1.0) * scale);
    path.addEllipse(centre, (radius - 1.0) * scale, (radius - 1.0) * scale);
    return path;
}

struct PictureKey
{
    QRgb color;
    double radius;
    int step;
    // Where the centre falls inside its pixel, in eighths.
    int offsetX;
    int offsetY;

    bool operator==(const PictureKey&) const = default;
};

size_t qHash(const PictureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.color, key.radius, key.step, key.offsetX, key.offsetY);
}

int eighths(double coordinate)
{
    return std::clamp(int(std::floor((coordinate - std::floor(coordinate)) * 8)), 0, 7);
}

} // namespace

PulseRing::PulseRing(const QColor& color) : m_color(color) {}

double PulseRing::phase(double time)
{
    const double cycle = std::fmod(time, kPeriod);
    return (cycle < 0 ? cycle + kPeriod : cycle) / kPeriod;
}

qint64 PulseRing::look(double time)
{
    return qint64(std::floor(time / kPeriod * kSteps));
}

double PulseRing::scale(double time)
{
    return 1.0 + 0.9 * phase(time);
}

double PulseRing::opacity(double time)
{
    return 0.5 * (1.0 - phase(time));
}

void PulseRing::paint(QPainter& painter, const QRectF& frame, double time) const
{
    const double radius = std::min(frame.width(), frame.height()) / 2.0;
    if (radius <= 0) {
        return;
    }
    // The time of the step the moment falls in.
    const int step = std::min(int(phase(time) * kSteps), kSteps - 1);
    const double grown = 1.0 + 0.9 * double(step) / kSteps;
    painter.save();
    painter.setOpacity(painter.opacity() * 0.5 * (1.0 - double(step) / kSteps));
    const bool ratioOne = !painter.device() || painter.device()->devicePixelRatio() == 1.0;
    if (painter.worldTransform().type() > QTransform::TxTranslate || !ratioOne) {
        // Growing in, hovered or on a dense screen: drawn as it is.
        painter.fillPath(band(frame.center(), radius, grown), m_color);
        painter.restore();
        return;
    }
    // In place, each step's ring is a picture drawn once and then only copied, which costs a small
    // part of filling the band anew thirty times a second.
    const QPointF centre = painter.worldTransform().map(frame.center());
    const double reach = (radius + 1.0) * grown + 1.0;
    const QPoint corner(int(std::floor(centre.x() - reach)), int(std::floor(centre.y() - reach)));
    const PictureKey key{m_color.rgba(), radius, step, eighths(centre.x()), eighths(centre.y())};
    static QHash<PictureKey, QImage> pictures;
    auto found = pictures.constFind(key);
    if (found == pictures.cend()) {
        if (pictures.size() >= kMaxPictures) {
            pictures.clear();
        }
        const QPointF inside = centre - QPointF(corner);
        const QPointF snapped(std::floor(inside.x()) + key.offsetX / 8.0,
                              std::floor(inside.y()) + key.offsetY / 8.0);
        const int side = int(std::ceil(2 * reach)) + 2;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter drawing(&image);
        drawing.setRenderHint(QPainter::Antialiasing);
        drawing.fillPath(band(snapped, radius, grown), m_color);
        drawing.end();
        found = pictures.insert(key, image);
    }
    painter.resetTransform();
    painter.drawImage(corner, *found);
    painter.restore();
}

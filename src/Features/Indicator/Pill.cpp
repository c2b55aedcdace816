/*
 * Paints the capsule in three passes: what lies under the content, the content, then the hairline
 * over it. The first and last are copied from PillLayers when it has pictures for this painter,
 * otherwise drawn on the spot by paintUnder and paintOver. PillLayers fills its pictures through
 * those same two methods, so both routes give the same parts and neither method may call paint.
 */
#include "Features/Indicator/Pill.h"

#include "Features/Indicator/PillLayers.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Shared/Styles/DSShadowCache.h"

#include <QPainter>

namespace {

constexpr double kShadowOpacity = 0.28;

void paintCapsuleShadow(QPainter& painter, const QRectF& shape, double opacity)
{
    if (opacity <= 0) {
        return;
    }
    DSShadowCache::paint(painter, shape, shape.height() / 2,
                         DSShadow{QColor(0, 0, 0, qRound(opacity * 255)), 5, 3});
}

// The shadow follows the composite's coverage: the body is opaque, the halo only as opaque as its
// colour, so the halo band casts a correspondingly fainter shadow. Blurring is linear, so the two
// weighted shadows together are the shadow of the composite.
void paintShadow(QPainter& painter, const QRectF& body, const QRectF& halo, double haloOpacity)
{
    // The two weights add up to kShadowOpacity: a ring of alpha 0.25 gives the halo 0.07 and the
    // body 0.21. Without a ring the halo's share is 0 and its shadow is skipped.
    paintCapsuleShadow(painter, halo, kShadowOpacity * haloOpacity);
    paintCapsuleShadow(painter, body, kShadowOpacity * (1 - haloOpacity));
}

} // namespace

void Pill::paint(QPainter& painter, const QRectF& body, const std::optional<QColor>& ring,
                 const Content& content)
{
    const std::optional<PillLayers::Placed> layers = PillLayers::at(painter, body, ring);
    if (!layers) {
        paintUnder(painter, body, ring);
        if (content) {
            content(painter, body);
        }
        paintOver(painter, body);
        return;
    }
    layers->draw(painter, layers->under);
    if (content) {
        content(painter, body);
    }
    layers->draw(painter, layers->over);
}

void Pill::paintUnder(QPainter& painter, const QRectF& body, const std::optional<QColor>& ring)
{
    const QRectF halo = body.adjusted(-kHalo, -kHalo, kHalo, kHalo);
    painter.save();
    paintShadow(painter, body, halo, ring ? ring->alphaF() : 0.0);
    painter.setPen(Qt::NoPen);
    if (ring) {
        painter.setBrush(*ring);
        painter.drawRoundedRect(halo, halo.height() / 2, halo.height() / 2);
    }
    // Drawn after the halo, which is a full capsule, so that only the halo's outer band stays
    // visible.
    painter.setBrush(IndicatorStyle::ink);
    painter.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    painter.restore();
}

void Pill::paintOver(QPainter& painter, const QRectF& body)
{
    painter.save();
    // Half a point inward, the 1-point pen, centred on its path, ends exactly at the body's edge.
    const QRectF hairline = body.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(255, 255, 255, qRound(0.08 * 255)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(hairline, hairline.height() / 2, hairline.height() / 2);
    painter.restore();
}

QPainterPath Pill::hitShape(const QRectF& body)
{
    QPainterPath path;
    path.addRoundedRect(body, body.height() / 2, body.height() / 2);
    return path;
}

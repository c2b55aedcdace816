#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <functional>
#include <optional>

class QPainter;

// The dark capsule in the middle of the row. An optional ring colour shows as a 4-point halo around
// the body; halo and shadow are drawn outside the body's frame and take no room.
class Pill
{
public:
    static constexpr double kHalo = 4;
    using Content = std::function<void(QPainter& painter, const QRectF& body)>;

    // The body fills `body`; the content is drawn centred in it, under a faint inner hairline.
    // What lies under the content (shadow, halo, body) and over it (the hairline) is drawn once
    // for each size, ring and place on the pixel grid and copied (PillLayers); only the content is
    // drawn every time.
    static void paint(QPainter& painter, const QRectF& body, const std::optional<QColor>& ring,
                      const Content& content);
    // The still parts, drawn as they are.
    static void paintUnder(QPainter& painter, const QRectF& body, const std::optional<QColor>& ring);
    static void paintOver(QPainter& painter, const QRectF& body);
    // Clicks count inside the capsule only.
    static QPainterPath hitShape(const QRectF& body);
};

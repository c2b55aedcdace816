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
    static void paint(QPainter& painter, const QRectF& body, const std::optional<QColor>& ring,
                      const Content& content);
    // Clicks count inside the capsule only.
    static QPainterPath hitShape(const QRectF& body);
};

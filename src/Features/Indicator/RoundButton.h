#pragma once

#include "Features/Indicator/CapsuleItem.h"

#include <QColor>
#include <QRectF>

#include <functional>
#include <optional>

class QPainter;

// The 30-point round control beside the capsule: a disc (ink unless filled otherwise), an optional
// pulsing ring and a label. The row scales it by 1.22 while the pointer is over it; the scale, the
// halo of the ring and the shadow take no room.
class RoundButton
{
public:
    static constexpr double kDiameter = 30;
    static constexpr double kHoverScale = 1.22;
    // The size it grows from when it appears.
    static constexpr double kEnterScale = 0.6;
    using Label = std::function<void(QPainter& painter, const QRectF& disc)>;

    static void paint(QPainter& painter, const QRectF& disc, const std::optional<QColor>& fill,
                      const std::optional<QColor>& ring, double time, const Label& label);
    static bool contains(const QRectF& disc, const QPointF& point);

    // The hovered item after the pointer entered or left `item`. Leaving clears it only while it is
    // still `item`, so moving from one button to the next ends on the second whatever the order
    // of the two events.
    static std::optional<CapsuleItem> entered(CapsuleItem item);
    static std::optional<CapsuleItem> left(std::optional<CapsuleItem> hovered, CapsuleItem item);
};

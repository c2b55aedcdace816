#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRectF>

#include <optional>

class QPainter;

// The still parts of the pills, drawn once into pictures and copied: for each body size, ring
// colour, device pixel ratio and place of the body within a device pixel (in sixteenths), the
// picture of what lies under a pill's content (shadow, halo, body) and of what lies over it (the
// hairline). The last few pills drawn keep theirs. Only for a painter that moves without scaling
// or turning, as the capsule paints its pills at rest; a pill growing in is drawn as it is. Main
// thread only.
class PillLayers
{
public:
    struct Placed
    {
        QImage under;
        QImage over;
        // Where the pictures' top-left corner lies, in the painter's device pixels.
        QPoint corner;

        // Copies one of the pictures to its place, pixel for pixel.
        void draw(QPainter& painter, const QImage& layer) const;
    };

    // None where the painter scales or turns.
    static std::optional<Placed> at(QPainter& painter, const QRectF& body, const std::optional<QColor>& ring);

    static constexpr int kKept = 8;
    // How many pills keep their pictures now.
    static int keptCount();
    static void clear();
};

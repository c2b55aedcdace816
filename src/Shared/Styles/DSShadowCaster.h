#pragma once

#include "DSShadow.h"

#include <QList>
#include <QRectF>

// A widget whose shadows fall outside its own rectangle. Its parent paints them (see
// DSShadowHost), because a widget cannot draw beyond its bounds and a graphics effect per
// widget would render every row offscreen.
class DSShadowCaster
{
public:
    struct Shape
    {
        QRectF rect; // in the caster's coordinates
        double radius = 0;
        DSShadow shadow;
    };

    virtual ~DSShadowCaster() = default;
    virtual QList<Shape> castShadows() const = 0;
};

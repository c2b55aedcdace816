#pragma once

#include "Platform/OverlayWindowHints.h"

// The overlay window hints as EWMH properties on the X11 connection Qt uses. On a platform other
// than X11 every call does nothing and compositorRunning() answers true: the platform composites.
class X11OverlayWindowHints : public OverlayWindowHints
{
public:
    void apply(QWindow& window) const override;
    bool compositorRunning() const override;
    QList<QRect> visibleDocks() const override;
};

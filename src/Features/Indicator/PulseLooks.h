#pragma once

#include "Shared/Panels/AreaLooks.h"

#include <QRect>
#include <QRegion>

#include <functional>
#include <memory>

class QWindow;

// The looks of one cycle of a pulse ring, made once from the window's own drawing of the ring's
// area and kept by the display server, which copies the look of each step into the window: a
// resting ring then costs no drawing at all. The looks are made again whenever anything in that
// area changed, once it has stayed as it is for a step; until then, and in a window cut to a shape,
// the window draws the ring itself.
class PulseLooks
{
public:
    // The window's pixels in `area` (its coordinates) as it draws them at `time`, at its device
    // pixel ratio.
    using Render = std::function<QImage(const QRect& area, double time)>;

    PulseLooks(std::unique_ptr<WindowLooks> looks, Render render);

    // Shows the step the pulse ring's look `look` (PulseRing::look) falls in, in the ring's
    // `area` of `window`, from the kept looks. False when the window must draw it: the looks are
    // out of date, or the server keeps none for this window.
    bool show(const QWindow& window, const QRect& area, qint64 look);
    // The window drew `region` (its coordinates) itself; a drawing it was not asked for by show()
    // means that what lies under the ring may have changed.
    void painted(const QRegion& region) { m_looks.painted(region); }
    // Something under the ring changed.
    void invalidate() { m_looks.invalidate(); }

private:
    AreaLooks m_looks;
    // The first look of the cycle the looks are made from.
    qint64 m_cycleStart = 0;
};

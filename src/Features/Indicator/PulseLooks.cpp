#include "Features/Indicator/PulseLooks.h"

#include "Features/Indicator/PulseRing.h"

#include <QWindow>

#include <cmath>

namespace {

// The step of its cycle a look of the ring falls in.
qint64 stepOf(qint64 look)
{
    return ((look % PulseRing::kSteps) + PulseRing::kSteps) % PulseRing::kSteps;
}

} // namespace

PulseLooks::PulseLooks(std::unique_ptr<WindowLooks> looks, Render render)
    : m_looks(std::move(looks)), m_render(std::move(render))
{}

bool PulseLooks::show(const QWindow& window, const QRect& area, qint64 look)
{
    if (m_refused || area.isEmpty()) {
        return false;
    }
    // A window cut to the outline of its drawing takes a new shape with every drawing, the ring's
    // too: it draws every step.
    if (!window.mask().isEmpty()) {
        invalidate();
        return false;
    }
    if (area != m_area) {
        m_area = area;
        invalidate();
    }
    if (!m_kept) {
        // Made only once the area stayed as it is for a whole step: nothing is made again on every
        // frame of a change.
        if (m_changed) {
            m_changed = false;
            m_drawingAsked = true;
            return false;
        }
        if (!keep(window, look)) {
            m_refused = true;
            return false;
        }
    }
    if (!m_looks->show(window, stepOf(look))) {
        invalidate();
        return false;
    }
    return true;
}

bool PulseLooks::keep(const QWindow& window, qint64 look)
{
    const qreal ratio = window.devicePixelRatio();
    if (ratio != std::round(ratio)) {
        return false;
    }
    const double stepLength = PulseRing::kPeriod / PulseRing::kSteps;
    const qint64 cycleStart = look - stepOf(look);
    QList<QImage> pictures;
    m_rendering = true;
    for (int step = 0; step < PulseRing::kSteps; ++step) {
        // The middle of the step, well away from where the ring's look changes.
        pictures.append(m_render(m_area, (double(cycleStart + step) + 0.5) * stepLength));
    }
    m_rendering = false;
    const QPoint at = m_area.topLeft() * int(ratio);
    m_kept = m_looks->keep(window, at, pictures);
    return m_kept;
}

void PulseLooks::painted(const QRegion& region)
{
    if (m_rendering || !region.intersects(m_area)) {
        return;
    }
    if (m_drawingAsked) {
        m_drawingAsked = false;
        return;
    }
    invalidate();
}

void PulseLooks::invalidate()
{
    if (m_kept) {
        m_looks->drop();
    }
    m_kept = false;
    m_changed = true;
}

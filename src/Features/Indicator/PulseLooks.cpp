#include "Features/Indicator/PulseLooks.h"

#include "Features/Indicator/PulseRing.h"

#include <QWindow>

namespace {

// The step of its cycle a look of the ring falls in.
qint64 stepOf(qint64 look)
{
    return ((look % PulseRing::kSteps) + PulseRing::kSteps) % PulseRing::kSteps;
}

} // namespace

PulseLooks::PulseLooks(std::unique_ptr<WindowLooks> looks, Render render)
    : m_looks(std::move(looks), [this, render = std::move(render)](const QRect& area, int step) {
          // The middle of the step, well away from where the ring's look changes.
          const double stepLength = PulseRing::kPeriod / PulseRing::kSteps;
          return render(area, (double(m_cycleStart + step) + 0.5) * stepLength);
      })
{}

bool PulseLooks::show(const QWindow& window, const QRect& area, qint64 look)
{
    // A window cut to the outline of its drawing takes a new shape with every drawing, the ring's
    // too: it draws every step.
    if (!window.mask().isEmpty()) {
        m_looks.invalidate();
        return false;
    }
    m_cycleStart = look - stepOf(look);
    return m_looks.show(window, area, int(stepOf(look)), PulseRing::kSteps);
}

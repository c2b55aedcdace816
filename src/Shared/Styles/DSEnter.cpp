/*
 * Plays a widget's entrance by driving one progress value from 0 to 1 and turning it into opacity,
 * scale and vertical offset on a graphics effect. The constructor applies the hidden look at once,
 * then an event filter waits for the first show. When the tween finishes, the effect is removed
 * and finished() is emitted.
 */
#include "DSEnter.h"

#include "DSEntranceSpec.h"
#include "DSReduceMotion.h"
#include "DSTransformEffect.h"
#include "DSTween.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

DSEnter* DSEnter::apply(QWidget* target, DSEntrance kind, std::optional<double> duration, double delay)
{
    return new DSEnter(target, kind, duration.value_or(DSEntranceSpec::of(kind).defaultDuration), delay);
}

DSEnter::DSEnter(QWidget* target, DSEntrance kind, double duration, double delay)
    : QObject(target), m_target(target), m_progress(new DSTween(0, this)), m_kind(kind), m_duration(duration),
      m_delay(delay)
{
    m_effect = new DSTransformEffect();
    target->setGraphicsEffect(m_effect);
    render(0);
    connect(m_progress, &DSTween::valueChanged, this, &DSEnter::render);
    connect(m_progress, &DSTween::finished, this, [this] {
        // A finish counts only once, after start() and with the progress at its end.
        if (!m_shown || m_finished || m_progress->value() < 1.0) {
            return;
        }
        m_finished = true;
        // The widget may carry another effect by now; only the one installed here is removed.
        if (m_target && m_target->graphicsEffect() == m_effect) {
            m_target->setGraphicsEffect(nullptr);
        }
        emit finished();
    });
    target->installEventFilter(this);
    // A widget already on screen gets no further Show event, so it starts here.
    if (target->isVisible()) {
        start();
    }
}

bool DSEnter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target && event->type() == QEvent::Show) {
        start();
    }
    return false;
}

void DSEnter::start()
{
    // Later shows, such as after hiding the widget, do not replay the entrance.
    if (m_shown) {
        return;
    }
    m_shown = true;
    m_reduced = DSReduceMotion::instance().isOn();
    const DSAnimation animation =
        m_reduced ? DSAnimation::dsEase(0.2) : DSEntranceSpec::animation(m_kind, m_duration);
    // Redraws the hidden look now that m_reduced is known, since it decides the starting scale and
    // offset.
    render(0);
    m_progress->animateTo(1.0, animation, m_delay);
}

void DSEnter::render(qreal progress)
{
    if (!m_effect) {
        return;
    }
    const DSEntranceSpec entrance = DSEntranceSpec::of(m_kind);
    // With reduced motion only the opacity moves: the hidden scale and offset are identity.
    const double hiddenScale = m_reduced ? 1.0 : entrance.hiddenScale;
    const double hiddenOffset = m_reduced ? 0.0 : entrance.hiddenOffsetY;
    // For a hidden scale of 0.55, progress 0.5 gives 0.775 and progress 1.1 gives 1.045. Opacity
    // is clamped below, but scale may pass 1 so that an overshooting curve shows.
    const double scale = hiddenScale + (1.0 - hiddenScale) * progress;
    const double offset = hiddenOffset * (1.0 - progress);
    m_effect->setTransform(std::clamp<double>(progress, 0, 1), scale, QPointF(0, offset));
}

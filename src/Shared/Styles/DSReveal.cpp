/*
 * Waits for a widget's first show event, or starts at once if it is already visible, and then
 * drives a tween from 0 to 1 that feeds the callback.
 */
#include "DSReveal.h"

#include "DSReduceMotion.h"
#include "DSTween.h"

#include <QEvent>
#include <QWidget>

DSReveal* DSReveal::apply(QWidget* target, std::function<void(double)> onProgress, double delay,
                          const DSAnimation& animation)
{
    return new DSReveal(target, std::move(onProgress), delay, animation);
}

DSReveal::DSReveal(QWidget* target, std::function<void(double)> onProgress, double delay,
                   const DSAnimation& animation)
    : QObject(target), m_target(target), m_progress(new DSTween(0, this)),
      m_onProgress(std::move(onProgress)), m_delay(delay), m_animation(animation)
{
    connect(m_progress, &DSTween::valueChanged, this, [this](qreal value) { m_onProgress(value); });
    // The callback runs inside the constructor, so whatever it captures must be ready before
    // apply() is called.
    m_onProgress(0);
    target->installEventFilter(this);
    if (target->isVisible()) {
        start();
    }
}

double DSReveal::progress() const
{
    return m_progress->value();
}

bool DSReveal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target && event->type() == QEvent::Show) {
        start();
    }
    // The event is only observed; the widget still handles its own show.
    return false;
}

void DSReveal::start()
{
    // Hiding and showing the widget again does not replay the run.
    if (m_started) {
        return;
    }
    m_started = true;
    if (DSReduceMotion::instance().isOn()) {
        m_progress->jumpTo(1.0);
        return;
    }
    m_progress->animateTo(1.0, m_animation, m_delay);
}

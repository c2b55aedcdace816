/*
 * Computes a pulsing opacity and scale from the clock and hands them either to a graphics effect
 * on the widget or to a callback. refresh() decides whether the pulse should run at all, from the
 * active flag and reduced motion. followScreen() then decides whether it needs the shared ticker,
 * from the visibility of the widget and its window. Both act only when their answer changes, so
 * they can be called after any event.
 */
#include "DSPulse.h"

#include "DSMotionTicker.h"
#include "DSPulseClock.h"
#include "DSReduceMotion.h"
#include "DSTransformEffect.h"

#include <QEvent>
#include <QWidget>

DSPulse* DSPulse::apply(QWidget* target, bool active, double period, double phase)
{
    // The empty look selects the graphics effect route.
    return new DSPulse(target, {}, active, period, phase);
}

DSPulse* DSPulse::drawnBy(QWidget* target, Look look, bool active, double period, double phase)
{
    return new DSPulse(target, std::move(look), active, period, phase);
}

DSPulse::DSPulse(QWidget* target, Look look, bool active, double period, double phase)
    : QObject(target), m_target(target), m_look(std::move(look)), m_active(active), m_period(period),
      m_phase(phase)
{
    if (target) {
        target->installEventFilter(this);
    }
    connect(&DSReduceMotion::instance(), &DSReduceMotion::changed, this, &DSPulse::refresh);
    connect(&DSMotionTicker::instance(), &DSMotionTicker::tick, this, &DSPulse::onTick);
    refresh();
}

void DSPulse::setActive(bool active)
{
    if (m_active == active) {
        return;
    }
    m_active = active;
    refresh();
}

void DSPulse::refresh()
{
    const bool shouldTick = m_active && !DSReduceMotion::instance().isOn();
    // A pulse created inactive returns here, so its look callback is not called.
    if (shouldTick == m_ticking) {
        return;
    }
    m_ticking = shouldTick;
    if (!m_ticking) {
        // Removing the effect deletes it, which also clears the guarded pointer m_effect.
        if (m_target && m_effect) {
            m_target->setGraphicsEffect(nullptr);
        }
        if (m_look) {
            m_look(1.0, 1.0);
        }
        // With m_ticking now false, this drops the ticker subscription.
        followScreen();
        return;
    }
    if (m_target && !m_look) {
        m_effect = new DSTransformEffect();
        m_target->setGraphicsEffect(m_effect);
    }
    // Applies the current look at once instead of waiting for the next tick.
    onTick();
    followScreen();
}

void DSPulse::followScreen()
{
    QWidget* window = m_target ? m_target->window() : nullptr;
    if (window != m_window) {
        // When the target is its own window, it already has this filter from the constructor;
        // removing it here would lose the target's own show and hide events.
        if (m_window && m_window != m_target) {
            m_window->removeEventFilter(this);
        }
        m_window = window;
        if (m_window && m_window != m_target) {
            m_window->installEventFilter(this);
        }
    }
    const bool onScreen = m_target && !m_hidden && !(m_window && m_window->isMinimized());
    const bool driven = m_ticking && onScreen;
    if (driven == m_driven) {
        return;
    }
    m_driven = driven;
    if (!m_driven) {
        DSMotionTicker::instance().unsubscribe(this);
        return;
    }
    DSMotionTicker::instance().subscribe(this);
    onTick();
}

bool DSPulse::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        // Events from the window arrive here too, but only the target's own may change m_hidden.
        if (watched == m_target) {
            m_hidden = event->type() == QEvent::Hide;
        }
        followScreen();
        break;
    case QEvent::WindowStateChange:
    // A new parent can put the target in a different window, whose state must then be watched
    // instead.
    case QEvent::ParentChange:
        followScreen();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DSPulse::onTick()
{
    if (!m_ticking || (!m_effect && !m_look)) {
        return;
    }
    // The weight depends on the time, not on a count of ticks, so pulses with equal period and
    // phase stay in step even after one was paused.
    const double w = DSPulseClock::weight(QDateTime::currentDateTimeUtc(), m_period, m_phase);
    if (m_look) {
        m_look(DSPulseClock::opacity(w), DSPulseClock::scale(w));
        return;
    }
    m_effect->setTransform(DSPulseClock::opacity(w), DSPulseClock::scale(w), QPointF());
}

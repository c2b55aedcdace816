#include "DSPulse.h"

#include "DSMotionTicker.h"
#include "DSPulseClock.h"
#include "DSReduceMotion.h"
#include "DSTransformEffect.h"

#include <QWidget>

DSPulse* DSPulse::apply(QWidget* target, bool active, double period, double phase)
{
    return new DSPulse(target, active, period, phase);
}

DSPulse::DSPulse(QWidget* target, bool active, double period, double phase)
    : QObject(target), m_target(target), m_active(active), m_period(period), m_phase(phase)
{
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
    if (shouldTick == m_ticking) {
        return;
    }
    m_ticking = shouldTick;
    if (!m_ticking) {
        DSMotionTicker::instance().unsubscribe(this);
        if (m_target && m_effect) {
            m_target->setGraphicsEffect(nullptr);
        }
        return;
    }
    if (m_target) {
        m_effect = new DSTransformEffect();
        m_target->setGraphicsEffect(m_effect);
    }
    DSMotionTicker::instance().subscribe(this);
    onTick();
}

void DSPulse::onTick()
{
    if (!m_ticking || !m_effect) {
        return;
    }
    const double w = DSPulseClock::weight(QDateTime::currentDateTimeUtc(), m_period, m_phase);
    m_effect->setTransform(DSPulseClock::opacity(w), DSPulseClock::scale(w), QPointF());
}

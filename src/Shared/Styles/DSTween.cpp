/*
 * Moves a value to a target along an animation's curve, optionally after a delay. A request passes
 * through a timer if delayed, then a linear 0 to 1 run whose progress is eased and mapped between
 * start and target. A new request cancels the pending timer and the running animation first, so at
 * most one is active.
 */
#include "DSTween.h"

#include "Core/Base/AssignAndEmit.h"

#include <QTimerEvent>

DSTween::DSTween(qreal initial, QObject* parent) : QObject(parent), m_value(initial), m_target(initial)
{
    // The animation runs progress 0..1 linearly; the token's curve maps it so that curves
    // whose value leaves 0..1 (the overshoot) keep their shape.
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        const qreal eased = m_pending.valueAt(progress.toReal());
        // Eased progress may exceed 1: going from 20 to 100, a value of 1.1 gives 108.
        setValue(m_from + (m_target - m_from) * eased);
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        setValue(m_target);
        emit finished();
    });
}

bool DSTween::isRunning() const
{
    return m_delayTimer != 0 || m_animation.state() == QAbstractAnimation::Running;
}

void DSTween::animateTo(qreal target, const DSAnimation& animation, double delaySeconds)
{
    m_animation.stop();
    if (m_delayTimer) {
        killTimer(m_delayTimer);
        m_delayTimer = 0;
    }
    m_target = target;
    // Must be set before the run starts, because the progress handler reads its curve from here.
    m_pending = animation;
    if (animation.durationMs() <= 0 && delaySeconds <= 0) {
        jumpTo(target);
        return;
    }
    if (delaySeconds > 0) {
        // Adding 0.5 rounds to the nearest millisecond.
        m_delayTimer = startTimer(static_cast<int>(delaySeconds * 1000.0 + 0.5), Qt::PreciseTimer);
        return;
    }
    startNow(animation);
}

void DSTween::jumpTo(qreal target)
{
    m_animation.stop();
    if (m_delayTimer) {
        killTimer(m_delayTimer);
        m_delayTimer = 0;
    }
    m_target = target;
    setValue(target);
    // Emitted before jumpTo() returns, even when the value did not change.
    emit finished();
}

void DSTween::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_delayTimer) {
        QObject::timerEvent(event);
        return;
    }
    // QObject timers repeat until killed.
    killTimer(m_delayTimer);
    m_delayTimer = 0;
    startNow(m_pending);
}

void DSTween::startNow(const DSAnimation& animation)
{
    // Taken when the run begins, so an interrupted tween continues from where it stands.
    m_from = m_value;
    if (animation.durationMs() <= 0) {
        jumpTo(m_target);
        return;
    }
    m_animation.setEasingCurve(QEasingCurve::Linear);
    m_animation.setDuration(animation.durationMs());
    m_animation.start();
}

void DSTween::setValue(qreal value)
{
    if (qFuzzyCompare(value + 1.0, m_value + 1.0) && value == m_value) {
        return;
    }
    assignAndEmit(this, m_value, value, &DSTween::valueChanged);
}

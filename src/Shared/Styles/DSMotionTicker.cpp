/*
 * Keeps a list of subscribers and runs one shared timer while that list is not empty.
 */
#include "DSMotionTicker.h"

DSMotionTicker& DSMotionTicker::instance()
{
    static DSMotionTicker* ticker = new DSMotionTicker();
    return *ticker;
}

DSMotionTicker::DSMotionTicker()
{
    m_timer.setInterval(kIntervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DSMotionTicker::tick);
}

void DSMotionTicker::subscribe(QObject* subscriber)
{
    // Subscribing twice counts once, so a single unsubscribe is enough.
    if (m_subscribers.contains(subscriber)) {
        return;
    }
    m_subscribers.append(subscriber);
    // The list holds raw pointers, so a destroyed subscriber must be removed here or it would keep
    // the timer running.
    connect(subscriber, &QObject::destroyed, this, [this](QObject* gone) {
        m_subscribers.removeAll(gone);
        updateTimer();
    });
    updateTimer();
}

void DSMotionTicker::unsubscribe(QObject* subscriber)
{
    if (m_subscribers.removeAll(subscriber) == 0) {
        return;
    }
    disconnect(subscriber, &QObject::destroyed, this, nullptr);
    updateTimer();
}

void DSMotionTicker::updateTimer()
{
    if (m_subscribers.isEmpty()) {
        m_timer.stop();
        return;
    }
    // Starting a running timer would restart its interval and delay the next tick for everyone.
    if (!m_timer.isActive()) {
        m_timer.start();
    }
}

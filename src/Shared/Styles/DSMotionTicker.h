#pragma once

#include <QObject>
#include <QTimer>

// The one clock behind every continuous animation (pulses): a single timer at 30 Hz that runs
// only while at least one subscriber is active, so pulses that are off cost nothing and any
// number of pulses share one wake-up.
class DSMotionTicker : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 33;

    static DSMotionTicker& instance();

    void subscribe(QObject* subscriber);
    void unsubscribe(QObject* subscriber);
    int subscriberCount() const { return static_cast<int>(m_subscribers.size()); }
    bool isRunning() const { return m_timer.isActive(); }

signals:
    void tick();

private:
    DSMotionTicker();
    void updateTimer();

    QTimer m_timer;
    QList<QObject*> m_subscribers;
};

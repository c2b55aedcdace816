/*
 * Turns a delay in seconds into a precise Qt single-shot timer.
 */
#include "Services/Paste/TimerMainQueueDelay.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

void TimerMainQueueDelay::asyncAfter(double seconds, std::function<void()> work)
{
    // Rounded up: 0.0004 s waits 1 ms; negatives give 0.
    const int milliseconds = int(std::ceil(std::max(0.0, seconds) * 1000.0));
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, QCoreApplication::instance(), std::move(work));
}

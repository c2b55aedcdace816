#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Runs a callable once, after a delay, unless the context object is gone by then. Classes with
// timed steps take one so that tests can run those steps by hand.
using Scheduler = std::function<void(std::chrono::milliseconds, QObject* context, std::function<void()>)>;

// The event loop's single-shot timers.
inline Scheduler timerScheduler()
{
    return [](std::chrono::milliseconds delay, QObject* context, std::function<void()> callable) {
        QTimer::singleShot(delay, context, std::move(callable));
    };
}

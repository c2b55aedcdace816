#pragma once

#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

// Resumes the awaiting coroutine on its thread's event loop once the time has passed. QCoro's own
// sleepFor() awaits QTimer::timeout, whose private-signal argument arrives as a null reference
// (undefined behaviour the sanitizer stops on); this waits on a future finished by a timer instead.
inline QCoro::Task<> pauseFor(std::chrono::milliseconds duration)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    QTimer::singleShot(duration, [promise] { promise->finish(); });
    co_await done;
}

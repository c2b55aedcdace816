#pragma once

#include <QFuture>
#include <QPromise>

#include <utility>

// A future that already holds its value, for fakes whose answer is known at once.
template <typename T>
QFuture<T> readyFuture(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

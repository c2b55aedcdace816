#pragma once

#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroFuture>

#include <memory>

// A waiter that is resumed exactly once. The first resolve() hands its value to every coroutine
// awaiting future(); later ones do nothing and return false. Awaiting coroutines resume from the
// event loop, never inside resolve(). A waiter that is destroyed unresolved resolves with the
// value given at construction, so nobody is stranded.
template <typename T>
class OneShot
{
public:
    explicit OneShot(T fallback = T{})
        : m_promise(std::make_shared<QPromise<T>>()), m_fallback(std::move(fallback))
    {
        m_promise->start();
    }
    ~OneShot() { resolve(std::move(m_fallback)); }

    OneShot(const OneShot&) = delete;
    OneShot& operator=(const OneShot&) = delete;

    QFuture<T> future() const { return m_promise->future(); }
    bool isResolved() const { return m_resolved; }

    bool resolve(T value)
    {
        if (m_resolved)
            return false;
        m_resolved = true;
        m_promise->addResult(std::move(value));
        m_promise->finish();
        return true;
    }

private:
    std::shared_ptr<QPromise<T>> m_promise;
    T m_fallback;
    bool m_resolved = false;
};

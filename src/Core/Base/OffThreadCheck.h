#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

// A check that may block (devices opened, the session bus asked) run on a worker thread of its own,
// its result handed to `apply` on the thread of `context`, so that thread's event loop keeps
// running meanwhile. Checks never overlap: one asked for while another runs starts once that one
// has reported, and any number asked for meanwhile make that one follow-up. The destructor waits
// for the check in flight, so what the check reads must outlive this object.
template <typename T>
class OffThreadCheck
{
public:
    OffThreadCheck(std::function<T()> check, QObject* context, std::function<void(T)> apply)
        : m_check(std::move(check)), m_apply(std::move(apply))
    {
        m_receiver.moveToThread(context->thread());
        m_pool.setMaxThreadCount(1);
    }
    ~OffThreadCheck() { m_pool.waitForDone(); }

    OffThreadCheck(const OffThreadCheck&) = delete;
    OffThreadCheck& operator=(const OffThreadCheck&) = delete;

    void start()
    {
        if (m_running) {
            m_again = true;
            return;
        }
        m_running = true;
        // A result still queued when this object goes is dropped with the receiver.
        m_pool.start([this, check = m_check] {
            auto value = std::make_shared<T>(check());
            QMetaObject::invokeMethod(
                &m_receiver, [this, value] { finished(std::move(*value)); }, Qt::QueuedConnection);
        });
    }

    bool isRunning() const { return m_running; }

private:
    void finished(T value)
    {
        m_running = false;
        m_apply(std::move(value));
        if (m_again) {
            m_again = false;
            start();
        }
    }

    std::function<T()> m_check;
    std::function<void(T)> m_apply;
    QObject m_receiver;
    // Last, so that it is the first to go: the worker has let go of the receiver before it does.
    QThreadPool m_pool;
    bool m_running = false;
    bool m_again = false;
};

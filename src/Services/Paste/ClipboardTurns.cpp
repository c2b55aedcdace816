#include "Services/Paste/ClipboardTurns.h"

#include <QMetaObject>

ClipboardTurns::Turn& ClipboardTurns::Turn::operator=(Turn&& other) noexcept
{
    if (this != &other) {
        end();
        m_owner = std::exchange(other.m_owner, nullptr);
    }
    return *this;
}

void ClipboardTurns::Turn::end()
{
    if (ClipboardTurns* owner = std::exchange(m_owner, nullptr)) {
        owner->release();
    }
}

struct ClipboardTurns::Awaiter
{
    ClipboardTurns* turns;
    Turn held;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        turns->queue([this, waiting](Turn turn) {
            held = std::move(turn);
            waiting.resume();
        });
    }
    Turn await_resume() { return std::move(held); }
};

void ClipboardTurns::queue(std::function<void(Turn turn)> work)
{
    m_waiting.push_back(std::move(work));
    scheduleNext();
}

QCoro::Task<ClipboardTurns::Turn> ClipboardTurns::take()
{
    co_return co_await Awaiter{this, Turn()};
}

void ClipboardTurns::release()
{
    m_busy = false;
    scheduleNext();
}

void ClipboardTurns::scheduleNext()
{
    if (m_busy || m_scheduled || m_waiting.empty()) {
        return;
    }
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &ClipboardTurns::startNext, Qt::QueuedConnection);
}

void ClipboardTurns::startNext()
{
    m_scheduled = false;
    if (m_busy || m_waiting.empty()) {
        return;
    }
    m_busy = true;
    std::function<void(Turn)> work = std::move(m_waiting.front());
    m_waiting.pop_front();
    work(Turn(this));
}

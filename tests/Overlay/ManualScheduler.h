#pragma once

#include "Core/Base/Scheduler.h"

#include <QPointer>

#include <chrono>
#include <functional>
#include <vector>

// Keeps the controller's timers until a test fires them, in any order, so stale-timer cases need no
// real waiting.
class ManualScheduler
{
public:
    struct Pending
    {
        std::chrono::milliseconds delay;
        QPointer<QObject> context;
        std::function<void()> callable;
    };

    Scheduler scheduler()
    {
        return [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> callable) {
            m_pending.push_back({delay, context, std::move(callable)});
        };
    }

    const std::vector<Pending>& pending() const { return m_pending; }

    void fire(std::size_t index)
    {
        const Pending& timer = m_pending.at(index);
        if (timer.context) {
            timer.callable();
        }
    }

private:
    std::vector<Pending> m_pending;
};

#pragma once

#include "Core/Base/Scheduler.h"

#include <QPointer>

#include <chrono>
#include <functional>
#include <vector>

// Keeps a class's timers until a test fires them, in any order, so stale-timer cases need no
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

    // Fires, in the order they were set, the timers of this delay pending now; the timers they set
    // in turn wait for a later call. Returns how many fired.
    int fireAll(std::chrono::milliseconds delay)
    {
        std::vector<Pending> due;
        std::erase_if(m_pending, [&](Pending& timer) {
            if (timer.delay != delay)
                return false;
            due.push_back(std::move(timer));
            return true;
        });
        int fired = 0;
        for (const Pending& timer : due) {
            if (timer.context) {
                timer.callable();
                ++fired;
            }
        }
        return fired;
    }

private:
    std::vector<Pending> m_pending;
};

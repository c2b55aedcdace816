#pragma once

#include <atomic>
#include <memory>

// A request to stop long work, shared between the one who asks and the work that looks at it
// between its steps (on any thread). Copies share one flag; once cancelled, it stays cancelled.
class CancelToken
{
public:
    CancelToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { m_flag->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_flag->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

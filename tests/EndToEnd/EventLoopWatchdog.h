#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <thread>

// Watches another application's main event loop from outside, the way a window manager notices a
// hung window: every 50 ms it sends _NET_WM_PING to one of the application's windows, and the
// toolkit answers on the thread that runs the event loop. A ping's wait is counted as a stall only
// for the part the event loop could have run and did not: the time the application's main thread
// and the watchdog's own thread spent runnable but waiting for a processor (the scheduler's
// run-queue delay, /proc/<pid>/task/<tid>/schedstat) is taken off, so a busy machine is not a stall.
// It runs on a thread of its own with its own display connection, so a test waiting on its event
// loop does not delay the pings.
class EventLoopWatchdog
{
public:
    EventLoopWatchdog(qint64 pid, quint64 window);
    ~EventLoopWatchdog();
    EventLoopWatchdog(const EventLoopWatchdog&) = delete;
    EventLoopWatchdog& operator=(const EventLoopWatchdog&) = delete;

    // The display could be opened and the watchdog runs.
    bool isRunning() const { return m_running; }
    // The application answered at least one ping.
    bool hasAnswered() const { return m_answers > 0; }
    // The longest stall so far, a ping still unanswered included.
    std::chrono::milliseconds longestStall() const;

private:
    void run();

    qint64 m_pid;
    quint64 m_window;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<qint64> m_answers{0};
    std::atomic<qint64> m_longestNs{0};
    std::thread m_thread;
};

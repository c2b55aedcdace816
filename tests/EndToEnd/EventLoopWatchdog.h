#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// Watches another application's main event loop from outside, the way a window manager notices a
// hung window: every 50 ms it sends _NET_WM_PING to one of the application's windows, and the
// toolkit answers on the thread that runs the event loop. A ping's wait is counted as a stall only
// for the time the event loop could have run and did not: the time the application's threads (the
// main thread may wait on another one's lock), the watchdog's own thread and the X server spent
// runnable but waiting for a processor (the scheduler's run-queue delay,
// /proc/<pid>/task/<tid>/schedstat) is taken off, and so is the time the X server was busy (on a
// software display it draws for the compositor), and so is the time the main thread is seen
// waiting for the disk (sampled every 10 ms), which other processes may keep busy: a busy machine
// is not a stall; a hung event loop leaves them all idle.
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
    // The longest stall since the first answer, a ping still unanswered included.
    std::chrono::milliseconds longestStall() const;
    // The longest stall for a failure message: its length, when it began (UTC, as the
    // application's log writes times) and how much of it the main thread spent on a processor
    // rather than blocked.
    QString longestStallReport() const;

private:
    void run();
    void note(qint64 stallNs, qint64 runningNs, qint64 sentAtMs);

    qint64 m_pid;
    quint64 m_window;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<qint64> m_answers{0};
    std::atomic<qint64> m_longestNs{0};
    mutable std::mutex m_reportMutex;
    QString m_report;
    std::thread m_thread;
};

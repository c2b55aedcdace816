#pragma once

#include <functional>

#include <pthread.h>
#include <sched.h>

// Work a later step of the start needs, done on a thread of its own while the main thread goes on
// with the steps before it; wait() returns once the work is done (so does the destructor).
//
// A new thread often starts on the processor of the thread that made it and waits there until the
// scheduler moves it, milliseconds later: the work would then only take turns with the main thread.
// Where the process may use other processors the thread starts on those.
class StartupWarmUp
{
public:
    explicit StartupWarmUp(std::function<void()> work);
    ~StartupWarmUp();

    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    void wait();

    // Fontconfig reads its configuration (dozens of XML files) and its font caches the first time
    // anything asks it for fonts: milliseconds Qt's font database would spend on the main thread
    // before the first window lays out any text. These are read while the QApplication connects to
    // the display. wait() must come before anything asks fontconfig, or both would read them.
    static std::function<void()> fontConfiguration();
    // Qt's font database is filled from fontconfig's fonts the first time anything asks it for a
    // font or a family: a millisecond of the main thread before the first window lays out any text.
    // It is filled while the application's objects are made. Its functions are safe to call from
    // any thread, so whatever asks first on the main thread waits for the filling to end. Needs the
    // QApplication.
    static std::function<void()> fontDatabase();

    // The processors of allowed other than current; all of allowed where none other is left.
    static cpu_set_t processorsBeside(const cpu_set_t& allowed, int current);

private:
    static void* run(void* warmUp);

    std::function<void()> m_work;
    pthread_t m_thread{};
    bool m_running = false;
};

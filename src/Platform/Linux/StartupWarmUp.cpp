/*
 * Runs one function on a thread started in the constructor and joined by wait() or the destructor;
 * if no thread can be made, the constructor runs it before returning.
 */
#include "StartupWarmUp.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

StartupWarmUp::StartupWarmUp(std::function<void()> work) : m_work(std::move(work))
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const cpu_set_t beside = processorsBeside(allowed, sched_getcpu());
        pthread_attr_setaffinity_np(&attributes, sizeof beside, &beside);
    }
    m_running = pthread_create(&m_thread, &attributes, &StartupWarmUp::run, this) == 0;
    pthread_attr_destroy(&attributes);
    if (!m_running) {
        // No thread to be had: the work is done here and now, as it would have been without one.
        m_work();
    }
}

StartupWarmUp::~StartupWarmUp()
{
    wait();
}

void StartupWarmUp::wait()
{
    if (!m_running) {
        return;
    }
    pthread_join(m_thread, nullptr);
    // Keeps a second wait(), such as the destructor's after an explicit one, from joining the
    // thread again.
    m_running = false;
}

std::function<void()> StartupWarmUp::fontConfiguration()
{
    return [] { FcInit(); };
}

std::function<void()> StartupWarmUp::fontDatabase()
{
    return [] { QFontDatabase::families(); };
}

cpu_set_t StartupWarmUp::processorsBeside(const cpu_set_t& allowed, int current)
{
    // With 0 to 3 allowed and current 2, the result is 0, 1 and 3. With only 2 allowed, or a
    // current of -1 from a failed sched_getcpu(), allowed comes back whole.
    if (current < 0 || current >= CPU_SETSIZE || !CPU_ISSET(current, &allowed) || CPU_COUNT(&allowed) < 2) {
        return allowed;
    }
    cpu_set_t beside = allowed;
    CPU_CLR(current, &beside);
    return beside;
}

void* StartupWarmUp::run(void* warmUp)
{
    static_cast<StartupWarmUp*>(warmUp)->m_work();
    return nullptr;
}

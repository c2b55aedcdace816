/*
 * Reads the kernel's boot-time clock as whole milliseconds, dropping the remainder.
 */
#include "Platform/SuspendAwareClock.h"

#include <ctime>

qint64 SuspendAwareClock::nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

#pragma once

#include <QtGlobal>

// A monotonic clock that keeps counting while the computer sleeps (CLOCK_BOOTTIME), for waits
// that are meant in wall time: a wait measured on it ends on time even across a suspend,
// where timers of the ordinary monotonic clock would stretch by the time asleep.
class SuspendAwareClock
{
public:
    static qint64 nowMs();
};

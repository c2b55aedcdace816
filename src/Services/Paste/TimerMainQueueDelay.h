#pragma once

#include "Core/UseCases/MainQueueDelaying.h"

// Delays on the application's event loop with single-shot timers; nothing can cancel them.
class TimerMainQueueDelay : public MainQueueDelaying
{
public:
    void asyncAfter(double seconds, std::function<void()> work) override;
};

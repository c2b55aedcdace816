#pragma once

#include <functional>

// Runs work on the main thread after a delay: never inside the call, always on a later turn of
// the event loop, and not before the delay has passed.
class MainQueueDelaying
{
public:
    virtual ~MainQueueDelaying() = default;

    virtual void asyncAfter(double seconds, std::function<void()> work) = 0;
};

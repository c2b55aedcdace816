/*
 * Holds one optional window that setActiveWindow() replaces and activeWindow() returns; starting
 * always succeeds, and stopping leaves the window as it was.
 */
#pragma once

#include "Platform/ActiveWindowTracker.h"

// An active window that the test sets.
class FakeActiveWindowTracker : public ActiveWindowTracker
{
    Q_OBJECT

public:
    using ActiveWindowTracker::ActiveWindowTracker;

    bool start() override { return true; }
    void stop() override {}
    std::optional<ActiveWindowInfo> activeWindow() const override { return m_active; }

    void setActiveWindow(std::optional<ActiveWindowInfo> window);

private:
    std::optional<ActiveWindowInfo> m_active;
};

/*
 * Passes the new window to assignAndEmit together with the stored one and its change signal.
 */
#include "Platform/FakeX11/FakeActiveWindowTracker.h"

#include "Core/Base/AssignAndEmit.h"

void FakeActiveWindowTracker::setActiveWindow(std::optional<ActiveWindowInfo> window)
{
    assignAndEmit(this, m_active, std::move(window), &FakeActiveWindowTracker::activeWindowChanged);
}

#include "Platform/FakeX11/FakeActiveWindowTracker.h"

void FakeActiveWindowTracker::setActiveWindow(std::optional<ActiveWindowInfo> window)
{
    m_active = std::move(window);
    Q_EMIT activeWindowChanged();
}

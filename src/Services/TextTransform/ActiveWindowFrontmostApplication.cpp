#include "Services/TextTransform/ActiveWindowFrontmostApplication.h"

#include "Platform/ActiveWindowTracker.h"

std::optional<FrontmostApplication> ActiveWindowFrontmostApplication::frontmostApplication() const
{
    const std::optional<ActiveWindowInfo> window = m_tracker.activeWindow();
    if (!window || window->isOwnProcess) {
        return std::nullopt;
    }
    return FrontmostApplication{window->pid,
                                window->desktopId.isEmpty() ? window->wmClassInstance : window->desktopId,
                                window->wmClassName};
}

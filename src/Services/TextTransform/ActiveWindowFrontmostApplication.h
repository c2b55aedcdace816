#pragma once

#include "Services/TextTransform/FrontmostApplicationProviding.h"

class ActiveWindowTracker;

// The frontmost application as the desktop's active-window tracking reports it: the active
// window's process, its .desktop id (else its WM_CLASS instance) and its WM_CLASS class as the
// name. Kestro's own windows are not an application to read a selection from.
class ActiveWindowFrontmostApplication : public FrontmostApplicationProviding
{
public:
    explicit ActiveWindowFrontmostApplication(const ActiveWindowTracker& tracker) : m_tracker(tracker) {}

    std::optional<FrontmostApplication> frontmostApplication() const override;

private:
    const ActiveWindowTracker& m_tracker;
};

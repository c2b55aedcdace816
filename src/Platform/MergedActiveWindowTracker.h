#pragma once

#include "Platform/ActiveWindowTracker.h"

// The active window of a Wayland session from two trackers: the X server's (XWayland), which knows
// its own windows with their ids and full-screen state and none of the native ones, and the
// accessibility bus's, which sees every application that publishes its tree. The one that changed
// last names the window in front; when both name the same application the X server's is taken, as
// it knows more of the window. Both trackers must outlive it.
class MergedActiveWindowTracker : public ActiveWindowTracker
{
    Q_OBJECT

public:
    MergedActiveWindowTracker(ActiveWindowTracker& windowSystem, ActiveWindowTracker& accessibility,
                              QObject* parent = nullptr);

    bool start() override;
    void stop() override;
    std::optional<ActiveWindowInfo> activeWindow() const override;

private:
    void changed(ActiveWindowTracker* source);

    ActiveWindowTracker& m_windowSystem;
    ActiveWindowTracker& m_accessibility;
    ActiveWindowTracker* m_lastChanged = nullptr;
    std::optional<ActiveWindowInfo> m_shown;
};

#pragma once

#include <memory>

class ActiveWindowTracker;
class AgentIslandPanel;
class DesktopInput;
class FocusRingPanel;
class IslandContext;
class OverlayWindowHints;
class QObject;
class VoiceLayerController;
class WindowFrameSource;

// The agent island as the application runs it: the panel over the voice layer's controller, the
// ring around the focused window, and the island's context filled from the desktop (the window in
// front) and from the coding agents' live sessions.
class AgentIslandAssembly
{
public:
    struct Platform
    {
        ActiveWindowTracker& activeWindow;
        const OverlayWindowHints& hints;
        // Hands the keyboard back after typing in the island; none leaves it to the window manager.
        DesktopInput* desktopInput = nullptr;
    };

    AgentIslandAssembly(const Platform& platform, VoiceLayerController& controller);
    ~AgentIslandAssembly();

    AgentIslandPanel& panel() { return *m_panel; }
    IslandContext& context() { return *m_context; }

private:
    void followFocus();

    ActiveWindowTracker& m_activeWindow;
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<IslandContext> m_context;
    std::unique_ptr<WindowFrameSource> m_windowFrames;
    std::unique_ptr<FocusRingPanel> m_focusRing;
    std::unique_ptr<AgentIslandPanel> m_panel;
};

#pragma once

#include "Platform/WindowLooks.h"

#include <memory>

class ActiveWindowTracker;
class AgentIslandPanel;
class ContextEngine;
class DesktopInput;
class FocusRingPanel;
class IslandContext;
class LiveAgentSessions;
class OverlayWindowHints;
class PointerPosition;
class QObject;
class VoiceLayerController;
class WindowFrameSource;

// The agent island as the application runs it: the panel over the voice layer's controller, the
// ring around the focused window, and the island's context: the focus from the context engine and
// the coding-agent sessions running now, as the live agent sessions publish them (hooks and logs
// alike, whichever brain answers). Going to a session is the controller's. The panel and the ring
// are built the first time the voice layer comes on: while the companion stays off the island costs
// the start nothing.
class AgentIslandAssembly
{
public:
    struct Platform
    {
        ActiveWindowTracker& activeWindow;
        const OverlayWindowHints& hints;
        const WindowFrameSource& windowFrames;
        // Hands the keyboard back after typing in the island; none leaves it to the window manager.
        DesktopInput* desktopInput = nullptr;
        // The focused application; none leaves the island without one.
        ContextEngine* context = nullptr;
        // The coding-agent sessions running now; none shows none.
        LiveAgentSessions* sessions = nullptr;
        // The pointer the face looks at; none reads the desktop's at each look.
        PointerPosition* pointer = nullptr;
        // Where the face's resting looks are kept; none draws every look.
        WindowLooksFactory windowLooks;
    };

    AgentIslandAssembly(const Platform& platform, VoiceLayerController& controller);
    ~AgentIslandAssembly();

    // The panel, built now if the island has not shown yet.
    AgentIslandPanel& panel();
    IslandContext& context() { return *m_context; }

private:
    void buildPanel();

    Platform m_platform;
    VoiceLayerController& m_controller;
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<IslandContext> m_context;
    std::unique_ptr<FocusRingPanel> m_focusRing;
    std::unique_ptr<AgentIslandPanel> m_panel;
};

#pragma once

#include <QTimer>

#include <memory>

class ActiveWindowTracker;
class AgentIslandPanel;
class AgentSender;
class DesktopInput;
class FocusRingPanel;
class IslandContext;
class OverlayWindowHints;
class QObject;
class VoiceLayerController;
class WindowFrameSource;

// The agent island as the application runs it: the panel over the voice layer's controller, the
// ring around the focused window, and the island's context filled from the desktop (the window in
// front) and from the coding agents running now (one session per working folder of a live agent,
// read again when the island shows, when the window in front changes and every ten seconds while
// it is shown). Going to a session clears the notice and brings the agent's terminal forward.
class AgentIslandAssembly
{
public:
    struct Platform
    {
        ActiveWindowTracker& activeWindow;
        const OverlayWindowHints& hints;
        // Hands the keyboard back after typing in the island; none leaves it to the window manager.
        DesktopInput* desktopInput = nullptr;
        // Finds the coding agents and their terminals; none shows no sessions and goes nowhere.
        AgentSender* agentSender = nullptr;
    };

    static constexpr int kSessionsRefreshMs = 10000;

    AgentIslandAssembly(const Platform& platform, VoiceLayerController& controller);
    ~AgentIslandAssembly();

    AgentIslandPanel& panel() { return *m_panel; }
    IslandContext& context() { return *m_context; }

private:
    void followFocus();
    void refreshSessions();

    ActiveWindowTracker& m_activeWindow;
    AgentSender* m_agentSender;
    QTimer m_sessionsRefresh;
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<IslandContext> m_context;
    std::unique_ptr<WindowFrameSource> m_windowFrames;
    std::unique_ptr<FocusRingPanel> m_focusRing;
    std::unique_ptr<AgentIslandPanel> m_panel;
};

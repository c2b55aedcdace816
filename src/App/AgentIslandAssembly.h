#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>

#include <memory>

class ActiveWindowTracker;
class AgentIslandPanel;
class AgentSender;
class AgentSessionWatcher;
class ContextEngine;
class DesktopInput;
class FocusRingPanel;
class IslandContext;
class OverlayWindowHints;
class QObject;
class VoiceLayerController;
class WindowFrameSource;
struct AgentSession;
struct IslandSession;

// The agent island as the application runs it: the panel over the voice layer's controller, the
// ring around the focused window, and the island's context: the focus from the context engine,
// and the live sessions: the session logs' sessions whose coding agent still runs (the newest
// log of each working folder, most recently updated first), then the running agents without a
// log. The running agents are read again when the island shows, when the focus changes and every
// ten seconds while it is shown; the logs' states follow as the watcher reports them. Going to a
// session clears the notice and brings the agent's terminal forward.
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
        // Finds the coding agents and their terminals; none shows no sessions and goes nowhere.
        AgentSender* agentSender = nullptr;
        // The focused application; none leaves the island without one.
        ContextEngine* context = nullptr;
        // The coding agents' session logs; none shows the running agents alone.
        AgentSessionWatcher* sessionLogs = nullptr;
    };

    static constexpr int kSessionsRefreshMs = 10000;

    AgentIslandAssembly(const Platform& platform, VoiceLayerController& controller);
    ~AgentIslandAssembly();

    AgentIslandPanel& panel() { return *m_panel; }
    IslandContext& context() { return *m_context; }

    // The live sessions from the logs' sessions (most recently updated first) and the working
    // folders of the running agents.
    static QList<IslandSession> liveSessions(const QList<AgentSession>& logged, QList<QString> agentFolders);

private:
    void readAgents();
    void showSessions();

    AgentSender* m_agentSender;
    AgentSessionWatcher* m_sessionLogs;
    QList<QString> m_agentFolders;
    QTimer m_sessionsRefresh;
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<IslandContext> m_context;
    std::unique_ptr<FocusRingPanel> m_focusRing;
    std::unique_ptr<AgentIslandPanel> m_panel;
};

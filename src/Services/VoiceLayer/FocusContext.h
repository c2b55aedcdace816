#pragma once

#include "Core/Base/Scheduler.h"
#include "Services/CodingAgents/Sessions/AgentSession.h"
#include "Services/CodingAgents/TerminalTool/LiveAgentSession.h"
#include "Services/VoiceLayer/AssistantFocus.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ActiveWindowTracker;
class AgentSender;
class AgentSessionWatcher;
class AssistantClient;
class ContextEngine;
class LiveAgentSessions;
class VoiceLayerModel;
struct FocusInfo;

// The companion's focus context while it answers through the server assistant: which application
// is in front, which coding agents run and which of them the user looks at. It names the turns
// (the model's focus context key and focused project), tells the assistant of the focus, of the
// live sessions and of every finished agent turn, each only when it changed, and answers the
// server brain's reads of the focus.
//
// Followed between follow() and stop(): refreshed at once, every kRefreshMs and kSettleMs after
// a burst of focus or session changes has settled. Stopped, nothing about the desktop reaches
// the assistant and no timer runs; the focused session found last is kept. Lives on the main
// thread; the voice layer's controller owns it.
class FocusContext : public QObject, public AssistantFocus
{
    Q_OBJECT

public:
    static constexpr int kSettleMs = 300;
    static constexpr int kRefreshMs = 10000;

    struct Inputs
    {
        VoiceLayerModel& model;
        ContextEngine& context;
        AssistantClient& assistant;
        // The window in front; none leaves the context engine's focus in charge.
        ActiveWindowTracker* activeWindow = nullptr;
        // The coding-agent sessions running now (hooks and logs alike), read afresh at each
        // refresh and each read of the session in front, except the refresh on the clock while
        // they follow themselves, which takes the list they published last; none knows no agent.
        // Their changes are told through changed().
        LiveAgentSessions* sessions = nullptr;
        // The session logs: the sessions' activity and the logs behind finished turns; their
        // changes count as changes of the live sessions.
        AgentSessionWatcher* sessionLogs = nullptr;
        // The host of a folder no live agent was found in at the last refresh.
        AgentSender* agentSender = nullptr;
        Scheduler scheduler = timerScheduler();
    };

    explicit FocusContext(Inputs inputs, QObject* parent = nullptr);
    ~FocusContext() override;

    void follow();
    void stop();
    bool isFollowed() const { return m_followed; }
    // A change of the focus or of the live sessions: refreshes once the burst has settled.
    void changed();
    // Reads the focus and the live sessions now and tells the assistant what is new.
    void refresh();
    // Tells the assistant of a coding agent's finished turn and whether its terminal is in front.
    void reportAgentTurn(const AgentTurn& turn);

    // The live session whose terminal window was in front at the last refresh, if any. The
    // sessions themselves are the live sessions' own list (LiveAgentSessions::sessions()).
    const std::optional<LiveAgentSession>& focusedSession() const { return m_focusedSession; }

    std::optional<QString> contextKey() const override;
    std::optional<AgentSession> sessionInFront() const override;
    QString sessionActivity(const QString& sessionId) const override;

private:
    void scheduleRefresh(quint64 ticket);
    void refreshWith(const QList<LiveAgentSession>& live);
    QList<LiveAgentSession> liveAgents() const;
    QList<LiveAgentSession> agentsOnTheClock() const;
    std::optional<FocusInfo> focusInFront() const;
    bool ownWindowInFront() const;
    bool isFocused(const AgentTurn& turn) const;
    std::optional<QString> sessionPath(const AgentTurn& turn) const;

    Inputs m_in;
    bool m_followed = false;
    // Raised by every follow() and stop(): a timer of an earlier stretch does nothing.
    quint64 m_followTicket = 0;
    quint64 m_settleTicket = 0;
    std::optional<QString> m_sentFocus;
    std::optional<QString> m_sentSessions;
    QHash<QString, qint32> m_sessionHosts;
    std::optional<LiveAgentSession> m_focusedSession;
};

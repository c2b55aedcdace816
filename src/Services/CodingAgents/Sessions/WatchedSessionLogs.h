#pragma once

#include "Services/CodingAgents/Sessions/AgentLogSessions.h"

class AgentSessionWatcher;

// The session-log watcher's sessions as the terminal tool's live sessions read them: a session's
// answer is its last finished turn.
class WatchedSessionLogs : public AgentLogSessions
{
public:
    explicit WatchedSessionLogs(const AgentSessionWatcher& watcher) : m_watcher(watcher) {}

    QList<AgentLogSession> recentSessions() const override;
    std::optional<AgentLogSession> session(const QString& id) const override;

private:
    const AgentSessionWatcher& m_watcher;
};

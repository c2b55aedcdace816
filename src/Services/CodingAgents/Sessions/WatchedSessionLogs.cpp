#include "Services/CodingAgents/Sessions/WatchedSessionLogs.h"

#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"

namespace {

AgentLogSession logSessionOf(const AgentSession& session)
{
    return AgentLogSession{session.id,        session.sessionID,      session.cwd,
                           session.isWorking, session.waitingForUser, session.lastTurnText,
                           session.updatedAt, session.project()};
}

} // namespace

QList<AgentLogSession> WatchedSessionLogs::recentSessions() const
{
    QList<AgentLogSession> result;
    for (const AgentSession& session : m_watcher.recentSessions()) {
        result.append(logSessionOf(session));
    }
    return result;
}

std::optional<AgentLogSession> WatchedSessionLogs::session(const QString& id) const
{
    const auto found = m_watcher.sessions().constFind(id);
    if (found == m_watcher.sessions().cend()) {
        return std::nullopt;
    }
    return logSessionOf(*found);
}

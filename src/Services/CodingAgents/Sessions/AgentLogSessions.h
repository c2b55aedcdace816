#pragma once

#include "Services/CodingAgents/Sessions/AgentSession.h"

#include <QList>
#include <QString>

// The sessions a follower of the coding agents' session logs knows (Claude Code sessions without
// hooks among them). Main thread.
class AgentLogSessions
{
public:
    virtual ~AgentLogSessions() = default;
    // All sessions, the most recently updated first.
    virtual QList<AgentSession> recentSessions() const = 0;
    // The session of this log, if it is followed; null otherwise.
    virtual const AgentSession* session(const QString& id) const = 0;
};

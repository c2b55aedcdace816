#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One coding-agent session followed through its session log.
struct AgentLogSession
{
    QString id;        // the follower's own id of the session
    QString sessionID; // the agent's session id
    std::optional<QString> cwd;
    bool isWorking = false;
    bool waitingForUser = false;
    std::optional<QString> lastText; // the text of its latest finished turn
    QDateTime updatedAt;
    QString project;
};

// The sessions a follower of the coding agents' session logs knows (Claude Code sessions without
// hooks among them). Main thread.
class AgentLogSessions
{
public:
    virtual ~AgentLogSessions() = default;
    // The recent sessions, newest first.
    virtual QList<AgentLogSession> recentSessions() const = 0;
    // The session with this id, if it is still followed.
    virtual std::optional<AgentLogSession> session(const QString& id) const = 0;
};

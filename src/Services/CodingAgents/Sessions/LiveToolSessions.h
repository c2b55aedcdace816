#pragma once

#include "Services/CodingAgents/TerminalTool/TerminalToolWork.h"

#include <QList>
#include <QString>

#include <optional>

class LiveAgentSessions;

// The terminal tool's side of the live agent sessions: the "list" reply, the lookup of a session
// by the words of a request, and the reply when nothing matches. Every call looks afresh. Main
// thread.
class LiveToolSessions
{
public:
    using ToolSession = TerminalToolWork::Session;

    explicit LiveToolSessions(LiveAgentSessions& sessions) : m_sessions(sessions) {}

    QString list();
    // The session the words name: equal ignoring case, else containing them; among several the
    // best host; with no words the only session, if there is exactly one.
    std::optional<ToolSession> session(const std::optional<QString>& project);
    QString notFound(const std::optional<QString>& project);

private:
    int priority(const ToolSession& session);

    LiveAgentSessions& m_sessions;
};

#pragma once

#include "Services/CodingAgents/TerminalTool/TerminalToolWork.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AgentHosts;
class AgentLogSessions;
class HookSessionTracker;

// The coding-agent sessions running now in the user's terminals and editors, merged from three
// sources: the hook records, the sessions followed through their logs (Claude Code without hooks)
// and the running agent processes with their host applications, which tell whether a session is
// alive and where. On top of that list: the "list" reply, the lookup of a session by the words of
// a request, and the reply when nothing matches. Nothing is kept: every call looks afresh. Main
// thread.
class LiveToolSessions
{
public:
    using ToolSession = TerminalToolWork::Session;

    // An agent process found for a folder: its own working folder and its host application.
    struct Host
    {
        QString cwd;
        qint32 pid = 0;
    };

    // `logs` may be null: then only the hook records count.
    LiveToolSessions(const HookSessionTracker& hooks, AgentHosts& hosts, const AgentLogSessions* logs);

    void setLogSessions(const AgentLogSessions* logs) { m_logs = logs; }

    // Hook sessions first (newest event first), then the log sessions (newest first).
    QList<ToolSession> liveSessions();
    QString list();
    // The session the words name: equal ignoring case, else containing them; among several the
    // best host; with no words the only session, if there is exactly one.
    std::optional<ToolSession> session(const std::optional<QString>& project);
    QString notFound(const std::optional<QString>& project);

    // The agent process of a folder: the folder itself, else the nearest agent folder around it,
    // else the nearest one inside it.
    static std::optional<Host> host(const QString& folder, const QHash<QString, qint32>& agents);

private:
    QHash<QString, qint32> agentMap();
    int priority(const ToolSession& session);

    const HookSessionTracker& m_hooks;
    AgentHosts& m_hosts;
    const AgentLogSessions* m_logs;
};

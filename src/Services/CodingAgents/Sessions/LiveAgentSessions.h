#pragma once

#include "Services/CodingAgents/Sessions/AgentHosts.h"
#include "Services/CodingAgents/Sessions/HookSessionTracker.h"
#include "Services/CodingAgents/TerminalTool/LiveAgentSession.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class AgentLogSessions;
struct AgentSession;

// The coding-agent sessions running now in the user's terminals and editors: the one source the
// island, the voice layer's focus context and the terminal tool read. It keeps the hook records
// (HookSessionTracker) and merges them with the sessions followed through their logs (Claude Code
// without hooks) and the running agent processes with their host applications, which tell whether
// a session is alive and where.
//
// current() looks afresh; sessions() is the list last published, with sessionsChanged() on each
// change. While followed, a hook event or a change of the logs is published kSettle later (a
// burst of them, such as an agent writing its log, at most once in that time), and a refresh
// every kRefresh drops the agents that quit. Main thread.
class LiveAgentSessions : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSettle{300};
    static constexpr std::chrono::milliseconds kRefresh{10000};

    // An agent process found for a folder: its own working folder and its host application.
    struct Host
    {
        QString cwd;
        qint32 pid = 0;
    };

    // `ownRoot` is the application's own folder, whose agent sessions are left out.
    LiveAgentSessions(AgentHosts& hosts, std::function<QString()> ownRoot, HookSessionTracker::Clock clock,
                      QObject* parent = nullptr);
    ~LiveAgentSessions() override;

    // The follower of the agents' session logs; none leaves only the hook records.
    void setLogSessions(const AgentLogSessions* logs) { m_logs = logs; }
    // The sessions followed through their logs changed.
    void logsChanged();
    // Records one hook document; none when it is not recognised or comes from the application's
    // own folder.
    std::optional<HookSessionTracker::Recorded> record(const QString& agent, const QString& json,
                                                       std::optional<qint32> pid);
    // While on, changes are published soon after they come and the list is refreshed regularly.
    void follow(bool on);
    bool isFollowed() const { return m_refresh.isActive(); }

    // Looked up afresh (one look at the desktop: the process table and the window list each read
    // once) and published: hook sessions first (newest event first), then the log sessions (newest
    // first).
    QList<LiveAgentSession> current();
    const QList<LiveAgentSession>& sessions() const { return m_published; }
    // Whether the most recently updated of the published sessions is on a turn.
    bool newestWorking() const;

    const HookSessionTracker& hooks() const { return m_hooks; }
    const AgentSession* logSession(const QString& id) const;
    AgentHosts& hosts() { return m_hosts; }

    // The agent process of a folder: the folder itself, else the nearest agent folder around it,
    // else the nearest one inside it.
    static std::optional<Host> host(const QString& folder, const QHash<QString, qint32>& agents);

signals:
    void sessionsChanged();

private:
    // The desktop as one look finds it, the agents in the application's own folder left out.
    AgentHosts::Look look();
    void changed();

    AgentHosts& m_hosts;
    HookSessionTracker m_hooks;
    const AgentLogSessions* m_logs = nullptr;
    QList<LiveAgentSession> m_published;
    QTimer m_settle;
    QTimer m_refresh;
};

#pragma once

#include "Services/CodingAgents/Hooks/AgentHookEvent.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// The record of every coding-agent session the agents' hooks report on: whether a turn runs,
// what the agent waits for, its last answer, when its last turn ended, whether its session ended
// and which desktop application hosts it. Each recognised event updates its session's record; the
// application's own agent sessions are not tracked; records silent for a day are dropped, and the
// oldest beyond maxSessions. Main
// thread; in memory only.
class HookSessionTracker
{
public:
    // The desktop application a process runs under (the process's nearest ancestor among the
    // running applications), if any.
    using HostOf = std::function<std::optional<qint32>(qint32 pid)>;
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 keepSeconds = 86400;
    // At most this many records: beyond it the one silent longest goes (a flood of made-up
    // sessions must not fill the memory).
    static constexpr qsizetype maxSessions = 500;

    // One recognised event and the record it left.
    struct Recorded
    {
        AgentHookEvent event;
        HookSessionState state;
    };

    // `ownRoot` is the application's own folder, whose agent sessions are left out.
    HookSessionTracker(HostOf hostOf, std::function<QString()> ownRoot, Clock clock);

    // Records one hook document; none when it is not recognised or comes from the application's
    // own folder (then nothing changes).
    std::optional<Recorded> record(const QString& agent, const QString& json, std::optional<qint32> pid);

    const QHash<QString, HookSessionState>& sessions() const { return m_sessions; }
    const HookSessionState* session(const QString& key) const;
    QString ownRoot() const { return m_ownRoot(); }

    // Whether the folder lies in the application's own folder: a case-insensitive prefix test.
    static bool isOwn(const QString& folder, const QString& ownRoot);
    // The agent's display title ("Claude Code", ...), or its name when it is no known agent.
    static QString title(const QString& agent);
    // Whether an attention text asks for a permission.
    static bool asksPermission(const QString& text);

private:
    void prune(const QDateTime& now);

    HostOf m_hostOf;
    std::function<QString()> m_ownRoot;
    Clock m_clock;
    QHash<QString, HookSessionState> m_sessions;
};

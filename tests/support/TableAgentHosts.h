#pragma once

#include "Services/CodingAgents/Sessions/AgentHosts.h"

#include <QHash>
#include <QString>

// The desktop as a test sets it up: agent folders with their host applications, processes with
// their hosts, the applications with names and priorities (a terminal, an editor and the coding
// agent's own desktop application to start with).
class TableAgentHosts : public AgentHosts
{
public:
    static constexpr qint32 kTerminal = 100;
    static constexpr qint32 kEditor = 200;
    static constexpr qint32 kClaudeDesktop = 300;

    QHash<QString, qint32> agents;
    QHash<qint32, qint32> hostOf;
    QHash<qint32, QString> apps{{kTerminal, QStringLiteral("Терминал")},
                                {kEditor, QStringLiteral("Редактор")},
                                {kClaudeDesktop, QStringLiteral("Claude")}};
    QHash<qint32, int> priorities{{kTerminal, 2}, {kEditor, 2}, {kClaudeDesktop, 0}};

    // How many times the running agents were looked up.
    int lookups = 0;

    // The named applications run, and so does every host of a running agent.
    Look look() override
    {
        ++lookups;
        const QList<qint32> named = apps.keys();
        Look look{agents, QSet<qint32>(named.cbegin(), named.cend())};
        for (const qint32 host : std::as_const(agents)) {
            look.running.insert(host);
        }
        return look;
    }
    std::optional<qint32> hostApp(qint32 pid) override
    {
        return hostOf.contains(pid) ? std::optional(hostOf.value(pid)) : std::nullopt;
    }
    std::optional<QString> appName(qint32 appPid) override
    {
        return apps.contains(appPid) ? std::optional(apps.value(appPid)) : std::nullopt;
    }
    int priority(qint32 appPid) override { return priorities.value(appPid, 1); }
};

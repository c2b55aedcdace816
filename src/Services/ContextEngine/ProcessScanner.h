#pragma once

#include "Services/ContextEngine/ContextRecords.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

class ProcessTable;

// Reads of the process table for the context: the processes in an application's terminal shells,
// the coding agents and the applications that host them. Stateless: every call reads the table
// afresh through the given ProcessTable; any thread may call.
class ProcessScanner
{
public:
    // The application's identity (its .desktop id or window class) of a process, when it has one.
    using IdentityOf = std::function<std::optional<QString>(qint32 pid)>;

    static const QSet<QString>& shells();
    // Identities of terminal emulators and editors with a built-in terminal on this desktop.
    static const QSet<QString>& terminalHosts();

    explicit ProcessScanner(ProcessTable& table) : m_table(table) {}

    // The shells below the application and their descendants (pre-order, at most 6 levels below a
    // shell). Command lines are masked for secrets before they are cut to 200 characters.
    QList<ProcessInfoLite> terminalProcesses(qint32 appPid) const;
    // A coding agent's process and the application that hosts it.
    struct HostedAgent
    {
        qint32 agent = 0;
        qint32 host = 0;
    };

    // Working folder of each coding agent, with the application that hosts it.
    QHash<QString, qint32> agentHosts(const QSet<qint32>& appPids, const IdentityOf& identityOf) const;
    // The same with the agent's own process: of several agents in one folder, the one whose host
    // agentHosts() names.
    QHash<QString, HostedAgent> hostedAgents(const QSet<qint32>& appPids, const IdentityOf& identityOf) const;
    // The nearest ancestor of the process (the process itself first) among the applications.
    std::optional<qint32> hostApp(qint32 pid, const QSet<qint32>& appPids) const;
    // 2 for a terminal or editor, 0 for the coding agent's own desktop application, else 1.
    static int hostPriority(const std::optional<QString>& identity);

    // The argument vector with a leading absolute program path (first or second argument)
    // shortened to its last component.
    std::optional<QStringList> arguments(qint32 pid) const;

private:
    ProcessTable& m_table;
};

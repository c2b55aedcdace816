#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// The coding agents running on the desktop and the desktop applications (terminals, editors)
// that host them. Every call looks afresh. Main thread.
class AgentHosts
{
public:
    // One look at the desktop, every part of it from the same reading.
    struct Look
    {
        // The working folder of each running coding agent, with the process of its host application.
        QHash<QString, qint32> agents;
        // The desktop applications that run.
        QSet<qint32> running;
    };

    virtual ~AgentHosts() = default;
    virtual Look look() = 0;
    // The desktop application a process runs under: its nearest ancestor among the running
    // applications.
    virtual std::optional<qint32> hostApp(qint32 pid) = 0;
    // The application's name as the desktop shows it.
    virtual std::optional<QString> appName(qint32 appPid) = 0;
    // How good a host the application is: 2 for a terminal or an editor, 0 for the coding agent's
    // own desktop application, 1 for any other.
    virtual int priority(qint32 appPid) = 0;
};

#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The coding agents running on the desktop and the desktop applications (terminals, editors)
// that host them. Every call looks afresh. Main thread.
class AgentHosts
{
public:
    virtual ~AgentHosts() = default;
    // The working folder of each running coding agent, with the process of its host application.
    virtual QHash<QString, qint32> liveAgents() = 0;
    // The desktop application a process runs under: its nearest ancestor among the running
    // applications.
    virtual std::optional<qint32> hostApp(qint32 pid) = 0;
    // Whether a desktop application with this process runs.
    virtual bool isRunning(qint32 appPid) = 0;
    // The application's name as the desktop shows it.
    virtual std::optional<QString> appName(qint32 appPid) = 0;
    // How good a host the application is: 2 for a terminal or an editor, 0 for the coding agent's
    // own desktop application, 1 for any other.
    virtual int priority(qint32 appPid) = 0;
};

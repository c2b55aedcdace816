#pragma once

#include "Services/CodingAgents/AgentHosts.h"

#include <QList>

class DesktopEntryIndex;
class DesktopInput;
class ProcessTable;

// The coding agents and their host applications on this desktop: the applications are the
// processes that own managed top-level windows, named after their installed entry (else their
// window class); the agents and their parents come from the process table.
class DesktopAgentHosts : public AgentHosts
{
public:
    DesktopAgentHosts(ProcessTable& processes, DesktopInput& windows, const DesktopEntryIndex& entries);

    QHash<QString, qint32> liveAgents() override;
    std::optional<qint32> hostApp(qint32 pid) override;
    bool isRunning(qint32 appPid) override;
    std::optional<QString> appName(qint32 appPid) override;
    int priority(qint32 appPid) override;

private:
    struct App
    {
        qint32 pid = 0;
        QString windowClass;
    };

    QList<App> apps();
    std::optional<App> app(qint32 pid);
    std::optional<QString> identity(const App& app) const;

    ProcessTable& m_processes;
    DesktopInput& m_windows;
    const DesktopEntryIndex& m_entries;
};

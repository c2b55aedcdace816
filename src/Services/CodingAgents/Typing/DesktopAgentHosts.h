#pragma once

#include "Services/CodingAgents/Sessions/AgentHosts.h"

class AgentSender;
class DesktopEntryIndex;

// The coding agents and their host applications on this desktop, as the agent sender finds them
// (the applications are the processes that own managed top-level windows), named after their
// installed entry, else their window class.
class DesktopAgentHosts : public AgentHosts
{
public:
    DesktopAgentHosts(AgentSender& sender, const DesktopEntryIndex& entries);

    Look look() override;
    std::optional<qint32> hostApp(qint32 pid) override;
    std::optional<QString> appName(qint32 appPid) override;
    int priority(qint32 appPid) override;

private:
    AgentSender& m_sender;
    const DesktopEntryIndex& m_entries;
};

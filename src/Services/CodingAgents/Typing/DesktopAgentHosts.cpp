#include "Services/CodingAgents/Typing/DesktopAgentHosts.h"

#include "Platform/DesktopEntryIndex.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/ContextEngine/ProcessScanner.h"

DesktopAgentHosts::DesktopAgentHosts(AgentSender& sender, const DesktopEntryIndex& entries)
    : m_sender(sender), m_entries(entries)
{}

QHash<QString, qint32> DesktopAgentHosts::liveAgents()
{
    return m_sender.liveAgents();
}

std::optional<qint32> DesktopAgentHosts::hostApp(qint32 pid)
{
    return m_sender.hostOfProcess(pid);
}

bool DesktopAgentHosts::isRunning(qint32 appPid)
{
    return m_sender.applications().contains(appPid);
}

std::optional<QString> DesktopAgentHosts::appName(qint32 appPid)
{
    const QHash<qint32, QString> apps = m_sender.applications();
    const auto found = apps.constFind(appPid);
    if (found == apps.cend()) {
        return std::nullopt;
    }
    if (const std::optional<DesktopEntryIndex::Entry> entry = m_entries.find(*found, *found, appPid);
        entry && !entry->name.isEmpty()) {
        return entry->name;
    }
    return found->isEmpty() ? std::nullopt : std::optional(*found);
}

int DesktopAgentHosts::priority(qint32 appPid)
{
    const QHash<qint32, QString> apps = m_sender.applications();
    const auto found = apps.constFind(appPid);
    if (found == apps.cend()) {
        return 0;
    }
    return ProcessScanner::hostPriority(found->isEmpty() ? std::nullopt : std::optional(*found));
}

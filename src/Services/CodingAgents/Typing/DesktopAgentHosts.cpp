/*
 * Answers questions about agents and their host applications by asking the agent sender on each
 * call and keeping no table of its own, so a process that look() listed may be unknown to a later
 * appName() or priority().
 */
#include "Services/CodingAgents/Typing/DesktopAgentHosts.h"

#include "Platform/DesktopEntryIndex.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/ContextEngine/ProcessScanner.h"

DesktopAgentHosts::DesktopAgentHosts(AgentSender& sender, const DesktopEntryIndex& entries)
    : m_sender(sender), m_entries(entries)
{}

AgentHosts::Look DesktopAgentHosts::look()
{
    // One table serves both halves of the Look, so agents and process ids rest on the same set of
    // applications.
    const QHash<qint32, QString> apps = m_sender.applications();
    const QList<qint32> pids = apps.keys();
    return Look{m_sender.liveAgents(apps), QSet<qint32>(pids.cbegin(), pids.cend())};
}

std::optional<qint32> DesktopAgentHosts::hostApp(qint32 pid)
{
    return m_sender.hostOfProcess(pid);
}

std::optional<QString> DesktopAgentHosts::appName(qint32 appPid)
{
    const QHash<qint32, QString> apps = m_sender.applications();
    const auto found = apps.constFind(appPid);
    if (found == apps.cend()) {
        return std::nullopt;
    }
    // An entry with an empty name counts as not found, and the window class is used instead.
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
    // An application with an empty window class is still ranked by the scanner, as nullopt; the
    // plain 0 above is for processes not among the applications.
    return ProcessScanner::hostPriority(found->isEmpty() ? std::nullopt : std::optional(*found));
}

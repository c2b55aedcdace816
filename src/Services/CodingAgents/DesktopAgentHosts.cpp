/*
 * Answers which desktop applications host coding agents by joining two live sources: the managed
 * windows, reduced to one entry per owning process, and the process table handed to a
 * ProcessScanner. Nothing is kept between calls; a query lists the windows again, so its answer
 * holds for that moment. A process without a listed window counts as not running, has no name and
 * gets priority 0.
 */
#include "Services/CodingAgents/DesktopAgentHosts.h"

#include "Platform/DesktopEntryIndex.h"
#include "Platform/DesktopInput.h"
#include "Platform/ProcessTable.h"
#include "Services/ContextEngine/ProcessScanner.h"

#include <QSet>

DesktopAgentHosts::DesktopAgentHosts(ProcessTable& processes, DesktopInput& windows,
                                     const DesktopEntryIndex& entries)
    : m_processes(processes), m_windows(windows), m_entries(entries)
{}

// The first window listed for a process supplies its App, and later ones are dropped: windows of
// pids 40, 0, 40, 52 give 40 and 52.
QList<DesktopAgentHosts::App> DesktopAgentHosts::apps()
{
    QList<App> result;
    QSet<qint32> seen;
    for (const DesktopInput::Window& window : m_windows.windows()) {
        const auto pid = static_cast<qint32>(window.processId);
        if (pid <= 0 || seen.contains(pid)) {
            continue;
        }
        seen.insert(pid);
        result.append(App{pid, window.appName});
    }
    return result;
}

std::optional<DesktopAgentHosts::App> DesktopAgentHosts::app(qint32 pid)
{
    for (const App& candidate : apps()) {
        if (candidate.pid == pid) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The installed entry's id wins over the window class; none when no entry matches and the class is
// empty.
std::optional<QString> DesktopAgentHosts::identity(const App& app) const
{
    if (const std::optional<DesktopEntryIndex::Entry> entry =
            m_entries.find(app.windowClass, app.windowClass, app.pid)) {
        return entry->id;
    }
    return app.windowClass.isEmpty() ? std::nullopt : std::optional(app.windowClass);
}

QHash<QString, qint32> DesktopAgentHosts::liveAgents()
{
    const QList<App> running = apps();
    QSet<qint32> pids;
    QHash<qint32, App> byPid;
    for (const App& candidate : running) {
        pids.insert(candidate.pid);
        byPid.insert(candidate.pid, candidate);
    }
    const ProcessScanner scanner(m_processes);
    // The callback borrows the local map, so it may be called only while agentHosts() runs.
    return scanner.agentHosts(pids, [this, &byPid](qint32 pid) -> std::optional<QString> {
        const auto found = byPid.constFind(pid);
        return found == byPid.cend() ? std::nullopt : identity(*found);
    });
}

std::optional<qint32> DesktopAgentHosts::hostApp(qint32 pid)
{
    QSet<qint32> pids;
    for (const App& candidate : apps()) {
        pids.insert(candidate.pid);
    }
    return ProcessScanner(m_processes).hostApp(pid, pids);
}

bool DesktopAgentHosts::isRunning(qint32 appPid)
{
    return app(appPid).has_value();
}

std::optional<QString> DesktopAgentHosts::appName(qint32 appPid)
{
    const std::optional<App> found = app(appPid);
    if (!found) {
        return std::nullopt;
    }
    // An entry with an empty name counts as no match here, and the window class is used instead.
    if (const std::optional<DesktopEntryIndex::Entry> entry =
            m_entries.find(found->windowClass, found->windowClass, appPid);
        entry && !entry->name.isEmpty()) {
        return entry->name;
    }
    return found->windowClass.isEmpty() ? std::nullopt : std::optional(found->windowClass);
}

int DesktopAgentHosts::priority(qint32 appPid)
{
    const std::optional<App> found = app(appPid);
    return found ? ProcessScanner::hostPriority(identity(*found)) : 0;
}

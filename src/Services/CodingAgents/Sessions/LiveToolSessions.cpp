#include "Services/CodingAgents/Sessions/LiveToolSessions.h"

#include "Services/CodingAgents/Sessions/AgentHosts.h"
#include "Services/CodingAgents/Sessions/AgentLogSessions.h"
#include "Services/CodingAgents/Sessions/HookSessionTracker.h"
#include "Services/CodingAgents/Tasks/KesTaskManager.h"
#include "Services/ContextEngine/ContextRecords.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

QString sessionKey(const QString& agent, const QString& folder, qint32 pid)
{
    return agent + QLatin1Char(':') + folder + QLatin1Char(':') + QString::number(pid);
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

LiveToolSessions::LiveToolSessions(const HookSessionTracker& hooks, AgentHosts& hosts,
                                   const AgentLogSessions* logs)
    : m_hooks(hooks), m_hosts(hosts), m_logs(logs)
{}

std::optional<LiveToolSessions::Host> LiveToolSessions::host(const QString& folder,
                                                             const QHash<QString, qint32>& agents)
{
    if (const auto exact = agents.constFind(folder); exact != agents.cend()) {
        return Host{exact.key(), exact.value()};
    }
    std::optional<Host> around;
    for (auto it = agents.cbegin(); it != agents.cend(); ++it) {
        if (folder.startsWith(withSlash(it.key())) && (!around || it.key().size() > around->cwd.size())) {
            around = Host{it.key(), it.value()};
        }
    }
    if (around) {
        return around;
    }
    std::optional<Host> inside;
    const QString prefix = folder + QLatin1Char('/');
    for (auto it = agents.cbegin(); it != agents.cend(); ++it) {
        if (it.key().startsWith(prefix) && (!inside || it.key().size() < inside->cwd.size())) {
            inside = Host{it.key(), it.value()};
        }
    }
    return inside;
}

QHash<QString, qint32> LiveToolSessions::agentMap()
{
    QHash<QString, qint32> agents = m_hosts.liveAgents();
    const QString own = m_hooks.ownRoot();
    agents.removeIf([&own](const auto& entry) { return HookSessionTracker::isOwn(entry.key(), own); });
    return agents;
}

QList<LiveToolSessions::ToolSession> LiveToolSessions::liveSessions()
{
    const QHash<QString, qint32> agents = agentMap();
    const QString own = m_hooks.ownRoot();
    const QList<AgentLogSession> logSessions = m_logs ? m_logs->recentSessions() : QList<AgentLogSession>{};
    QList<ToolSession> result;
    QSet<QString> taken;

    QList<const HookSessionState*> records;
    for (const HookSessionState& state : m_hooks.sessions()) {
        records.append(&state);
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const auto* a, const auto* b) { return a->updatedAt > b->updatedAt; });
    for (const HookSessionState* record : std::as_const(records)) {
        if (record->ended || !record->cwd || HookSessionTracker::isOwn(*record->cwd, own)) {
            continue;
        }
        const std::optional<Host> found = host(*record->cwd, agents);
        std::optional<qint32> pid;
        if (record->hostPID && m_hosts.isRunning(*record->hostPID)) {
            pid = record->hostPID;
        } else if (found) {
            pid = found->pid;
        }
        if (!pid) {
            continue;
        }
        const QString folder = found ? found->cwd : *record->cwd;
        const QString key = sessionKey(record->agent, folder, *pid);
        if (taken.contains(key)) {
            continue;
        }
        taken.insert(key);
        const AgentLogSession* log = nullptr;
        if (record->agent == QLatin1String("claude")) {
            for (const AgentLogSession& candidate : logSessions) {
                if (!candidate.cwd) {
                    continue;
                }
                const std::optional<Host> logHost = host(*candidate.cwd, agents);
                if (logHost && logHost->cwd == folder) {
                    log = &candidate;
                    break;
                }
            }
        }
        ToolSession session;
        session.agent = record->agent;
        session.project = ContextText::lastPathComponent(folder);
        session.cwd = folder;
        session.hostPid = m_hosts.isRunning(*pid) ? pid : std::nullopt;
        session.working = record->working;
        session.attention = record->attention;
        session.last = record->lastText ? record->lastText : (log ? log->lastText : std::nullopt);
        session.hookKey = record->key();
        session.journalID = log ? std::optional(log->id) : std::nullopt;
        result.append(session);
    }

    for (const AgentLogSession& log : logSessions) {
        if (!log.cwd || HookSessionTracker::isOwn(*log.cwd, own)) {
            continue;
        }
        const std::optional<Host> found = host(*log.cwd, agents);
        if (!found) {
            continue;
        }
        const QString claimed = QStringLiteral("claude:") + found->cwd + QLatin1Char(':');
        if (std::any_of(taken.cbegin(), taken.cend(),
                        [&claimed](const QString& k) { return k.startsWith(claimed); })) {
            continue;
        }
        const QString key = sessionKey(QStringLiteral("claude"), found->cwd, found->pid);
        if (taken.contains(key)) {
            continue;
        }
        taken.insert(key);
        ToolSession session;
        session.agent = QStringLiteral("claude");
        session.project = ContextText::lastPathComponent(found->cwd);
        session.cwd = found->cwd;
        session.hostPid = m_hosts.isRunning(found->pid) ? std::optional(found->pid) : std::nullopt;
        session.working = log.isWorking;
        session.attention = log.waitingForUser ? std::optional(QStringLiteral("ждёт ответа")) : std::nullopt;
        session.last = log.lastText;
        session.journalID = log.id;
        result.append(session);
    }
    return result;
}

QString LiveToolSessions::list()
{
    const QList<ToolSession> sessions = liveSessions();
    if (sessions.isEmpty()) {
        return QStringLiteral("Запущенных сессий агентов в терминалах нет.");
    }
    QStringList lines;
    for (const ToolSession& session : sessions) {
        const std::optional<QString> app = session.hostPid ? m_hosts.appName(*session.hostPid) : std::nullopt;
        QString line = session.project + QStringLiteral(" — ") + HookSessionTracker::title(session.agent) +
                       QStringLiteral(" [") + app.value_or(QStringLiteral("?")) + QStringLiteral("] ");
        if (session.attention) {
            line += QStringLiteral("ждёт: ") + *session.attention;
        } else {
            line += session.working ? QStringLiteral("работает") : QStringLiteral("свободна");
        }
        if (session.last) {
            line += QStringLiteral(" — «") + KesTaskManager::firstSentences(*session.last, 120) +
                    QStringLiteral("»");
        }
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

int LiveToolSessions::priority(const ToolSession& session)
{
    return session.hostPid ? m_hosts.priority(*session.hostPid) : 0;
}

std::optional<LiveToolSessions::ToolSession> LiveToolSessions::session(const std::optional<QString>& project)
{
    const QList<ToolSession> sessions = liveSessions();
    if (!project || project->isEmpty()) {
        return sessions.size() == 1 ? std::optional(sessions.front()) : std::nullopt;
    }
    QList<const ToolSession*> candidates;
    for (const ToolSession& session : sessions) {
        if (session.project.compare(*project, Qt::CaseInsensitive) == 0) {
            candidates.append(&session);
        }
    }
    if (candidates.isEmpty()) {
        const QLocale locale;
        const QString wanted = locale.toLower(*project);
        for (const ToolSession& session : sessions) {
            if (locale.toLower(session.project).contains(wanted)) {
                candidates.append(&session);
            }
        }
    }
    const ToolSession* best = nullptr;
    int bestPriority = -1;
    for (const ToolSession* candidate : std::as_const(candidates)) {
        const int value = priority(*candidate);
        if (value > bestPriority) {
            best = candidate;
            bestPriority = value;
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}

QString LiveToolSessions::notFound(const std::optional<QString>& project)
{
    const QList<ToolSession> sessions = liveSessions();
    if (sessions.isEmpty()) {
        return QStringLiteral("ошибка: запущенных сессий агентов нет");
    }
    QStringList projects;
    for (const ToolSession& session : sessions) {
        projects.append(session.project);
    }
    return QStringLiteral("ошибка: сессия «") + project.value_or(QString()) +
           QStringLiteral("» не найдена; есть: ") + projects.join(QStringLiteral(", "));
}

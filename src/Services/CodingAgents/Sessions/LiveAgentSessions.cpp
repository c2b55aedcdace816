#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"

#include "Services/CodingAgents/Programs/AgentText.h"
#include "Services/CodingAgents/Sessions/AgentHosts.h"
#include "Services/CodingAgents/Sessions/AgentLogSessions.h"
#include "Services/ContextEngine/ContextRecords.h"
#include "Services/ContextEngine/SecretMasker.h"

#include <QCoreApplication>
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

AgentActivity activityOf(const HookSessionState& record)
{
    if (record.attention) {
        return AgentActivity::waitingForUser;
    }
    return record.working ? AgentActivity::working : AgentActivity::idle;
}

AgentActivity activityOf(const AgentSession& log)
{
    if (log.waitingForUser) {
        return AgentActivity::waitingForUser;
    }
    return log.isWorking ? AgentActivity::working : AgentActivity::idle;
}

// The line shown for a hook session: what it waits for, else the log's latest line, else the
// first line of its answer.
QString lineOf(const HookSessionState& record, const AgentSession* log)
{
    if (record.attention) {
        return SecretMasker::mask(*record.attention);
    }
    if (log && !log->lastText.isEmpty()) {
        return log->lastText;
    }
    return SecretMasker::mask(AgentText::firstLine(record.lastText.value_or(QString())));
}

} // namespace

LiveAgentSessions::LiveAgentSessions(AgentHosts& hosts, std::function<QString()> ownRoot,
                                     HookSessionTracker::Clock clock, QObject* parent)
    : QObject(parent), m_hosts(hosts),
      m_hooks([&hosts](qint32 pid) { return hosts.hostApp(pid); }, std::move(ownRoot), std::move(clock))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettle);
    connect(&m_settle, &QTimer::timeout, this, &LiveAgentSessions::current);
    m_refresh.setInterval(kRefresh);
    connect(&m_refresh, &QTimer::timeout, this, &LiveAgentSessions::current);
}

LiveAgentSessions::~LiveAgentSessions() = default;

void LiveAgentSessions::logsChanged()
{
    changed();
}

std::optional<HookSessionTracker::Recorded>
LiveAgentSessions::record(const QString& agent, const QString& json, std::optional<qint32> pid)
{
    std::optional<HookSessionTracker::Recorded> recorded = m_hooks.record(agent, json, pid);
    if (recorded) {
        changed();
    }
    return recorded;
}

void LiveAgentSessions::changed()
{
    if (m_refresh.isActive() && !m_settle.isActive()) {
        m_settle.start();
    }
}

void LiveAgentSessions::follow(bool on)
{
    if (!on) {
        m_refresh.stop();
        m_settle.stop();
        return;
    }
    if (!m_refresh.isActive()) {
        m_refresh.start();
        current();
    }
}

const AgentSession* LiveAgentSessions::logSession(const QString& id) const
{
    return m_logs ? m_logs->session(id) : nullptr;
}

bool LiveAgentSessions::newestWorking() const
{
    const auto newest = std::max_element(
        m_published.cbegin(), m_published.cend(),
        [](const LiveAgentSession& a, const LiveAgentSession& b) { return a.updatedAt < b.updatedAt; });
    return newest != m_published.cend() && newest->activity == AgentActivity::working;
}

std::optional<LiveAgentSessions::Host> LiveAgentSessions::host(const QString& folder,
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

AgentHosts::Look LiveAgentSessions::look()
{
    AgentHosts::Look look = m_hosts.look();
    const QString own = m_hooks.ownRoot();
    look.agents.removeIf([&own](const auto& entry) { return HookSessionTracker::isOwn(entry.key(), own); });
    return look;
}

QList<LiveAgentSession> LiveAgentSessions::current()
{
    const AgentHosts::Look desktop = look();
    const QHash<QString, qint32>& agents = desktop.agents;
    const QString own = m_hooks.ownRoot();
    const QList<AgentSession> logSessions = m_logs ? m_logs->recentSessions() : QList<AgentSession>{};
    QList<LiveAgentSession> result;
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
        if (record->hostPID && desktop.running.contains(*record->hostPID)) {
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
        const AgentSession* log = nullptr;
        if (record->agent == QLatin1String("claude")) {
            for (const AgentSession& candidate : logSessions) {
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
        LiveAgentSession session;
        session.id = log ? log->id : record->key();
        session.agent = record->agent;
        session.project = ContextText::lastPathComponent(folder);
        session.cwd = folder;
        session.hostPid = desktop.running.contains(*pid) ? pid : std::nullopt;
        session.activity = activityOf(*record);
        session.attention = record->attention;
        session.last = record->lastText ? record->lastText : (log ? log->lastTurnText : std::nullopt);
        session.lastText = lineOf(*record, log);
        session.updatedAt = log ? std::max(record->updatedAt, log->updatedAt) : record->updatedAt;
        session.hookKey = record->key();
        session.journalID = log ? std::optional(log->id) : std::nullopt;
        result.append(session);
    }

    for (const AgentSession& log : logSessions) {
        if (!log.cwd || HookSessionTracker::isOwn(*log.cwd, own)) {
            continue;
        }
        const std::optional<Host> found = host(*log.cwd, agents);
        if (!found) {
            continue;
        }
        // A Claude Code hook record, or a newer log, already stands for that folder.
        const QString claimed = QStringLiteral("claude:") + found->cwd + QLatin1Char(':');
        if (std::any_of(taken.cbegin(), taken.cend(),
                        [&claimed](const QString& k) { return k.startsWith(claimed); })) {
            continue;
        }
        taken.insert(sessionKey(QStringLiteral("claude"), found->cwd, found->pid));
        LiveAgentSession session;
        session.id = log.id;
        session.agent = QStringLiteral("claude");
        session.project = ContextText::lastPathComponent(found->cwd);
        session.cwd = found->cwd;
        session.hostPid = desktop.running.contains(found->pid) ? std::optional(found->pid) : std::nullopt;
        session.activity = activityOf(log);
        session.attention =
            log.waitingForUser
                ? std::optional(QCoreApplication::translate("LiveAgentSessions", "ждёт ответа"))
                : std::nullopt;
        session.last = log.lastTurnText;
        session.lastText = log.lastText;
        session.updatedAt = log.updatedAt;
        session.journalID = log.id;
        result.append(session);
    }
    if (result != m_published) {
        m_published = result;
        emit sessionsChanged();
    }
    return result;
}

#include "Services/CodingAgents/Sessions/HookSessionTracker.h"

#include "Core/Base/LogCategory.h"
#include "Services/CodingAgents/Hooks/AgentHooksInstaller.h"

#include <QLocale>

KESTRO_LOGGING_CATEGORY(lcHookSessions, "TerminalTool")

HookSessionTracker::HookSessionTracker(HostOf hostOf, std::function<QString()> ownRoot, Clock clock)
    : m_hostOf(std::move(hostOf)), m_ownRoot(std::move(ownRoot)), m_clock(std::move(clock))
{}

const HookSessionState* HookSessionTracker::session(const QString& key) const
{
    const auto found = m_sessions.constFind(key);
    return found == m_sessions.cend() ? nullptr : &found.value();
}

std::optional<HookSessionTracker::Recorded>
HookSessionTracker::record(const QString& agent, const QString& json, std::optional<qint32> pid)
{
    const std::optional<AgentHookEvent> event = AgentHookEvent::parse(agent, json);
    if (!event) {
        return std::nullopt;
    }
    if (event->cwd && isOwn(*event->cwd, m_ownRoot())) {
        return std::nullopt;
    }
    const QString key = HookSessionState::key(*event);
    const QDateTime now = m_clock();
    HookSessionState state =
        m_sessions.value(key, HookSessionState{event->agent, event->sessionID, event->cwd});
    state.apply(*event, now);
    const bool looksForHost =
        !state.hostPID || event->kind == AgentHookKind::sessionStart || event->kind == AgentHookKind::started;
    if (pid && looksForHost) {
        if (const std::optional<qint32> host = m_hostOf(*pid)) {
            state.hostPID = host;
        }
    }
    m_sessions.insert(key, state);
    qCInfo(lcHookSessions).noquote() << "хук" << event->agent << AgentHookKinds::rawValue(event->kind)
                                     << QStringLiteral("«%1»").arg(state.project());
    prune(now);
    return Recorded{*event, state};
}

void HookSessionTracker::prune(const QDateTime& now)
{
    const QDateTime oldest = now.addSecs(-keepSeconds);
    m_sessions.removeIf([&oldest](const auto& entry) { return entry.value().updatedAt <= oldest; });
    while (m_sessions.size() > maxSessions) {
        auto silent = m_sessions.begin();
        for (auto entry = m_sessions.begin(); entry != m_sessions.end(); ++entry) {
            if (entry.value().updatedAt < silent.value().updatedAt) {
                silent = entry;
            }
        }
        m_sessions.erase(silent);
    }
}

bool HookSessionTracker::isOwn(const QString& folder, const QString& ownRoot)
{
    return !ownRoot.isEmpty() && folder.toLower().startsWith(ownRoot.toLower());
}

QString HookSessionTracker::title(const QString& agent)
{
    const std::optional<HookAgent> known = HookAgents::fromRawValue(agent);
    return known ? HookAgents::title(*known) : agent;
}

bool HookSessionTracker::asksPermission(const QString& text)
{
    const QString lower = QLocale().toLower(text);
    return lower.contains(QLatin1String("permission")) || lower.contains(QStringLiteral("разрешени"));
}

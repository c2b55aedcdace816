#include "Services/CodingAgents/Sessions/LiveToolSessions.h"

#include "Services/CodingAgents/Sessions/AgentHosts.h"
#include "Services/CodingAgents/Sessions/HookSessionTracker.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/CodingAgents/Tasks/KesTaskManager.h"

#include <QLocale>

QString LiveToolSessions::list()
{
    const QList<ToolSession> sessions = m_sessions.current();
    if (sessions.isEmpty()) {
        return QStringLiteral("Запущенных сессий агентов в терминалах нет.");
    }
    QStringList lines;
    for (const ToolSession& session : sessions) {
        const std::optional<QString> app =
            session.hostPid ? m_sessions.hosts().appName(*session.hostPid) : std::nullopt;
        QString line = session.project + QStringLiteral(" — ") + HookSessionTracker::title(session.agent) +
                       QStringLiteral(" [") + app.value_or(QStringLiteral("?")) + QStringLiteral("] ");
        if (session.attention) {
            line += QStringLiteral("ждёт: ") + *session.attention;
        } else {
            line += session.activity == AgentActivity::working ? QStringLiteral("работает")
                                                               : QStringLiteral("свободна");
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
    return session.hostPid ? m_sessions.hosts().priority(*session.hostPid) : 0;
}

std::optional<LiveToolSessions::ToolSession> LiveToolSessions::session(const std::optional<QString>& project)
{
    const QList<ToolSession> sessions = m_sessions.current();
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
    const QList<ToolSession> sessions = m_sessions.current();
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

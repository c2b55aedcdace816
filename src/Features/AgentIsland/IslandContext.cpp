#include "Features/AgentIsland/IslandContext.h"

#include "Core/Base/AssignAndEmit.h"

#include <QDir>

QString IslandSession::projectOf(const std::optional<QString>& cwd)
{
    if (!cwd || cwd->isEmpty())
        return QStringLiteral("Claude");
    const QString path = QDir::cleanPath(*cwd);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString last = path.mid(slash + 1);
    return last.isEmpty() ? path : last;
}

void IslandContext::setFocus(const std::optional<FocusInfo>& focus)
{
    if (focus == m_focus)
        return;
    assignAndEmit(this, m_focus, focus, &IslandContext::focusChanged);
}

void IslandContext::setSessions(const QList<IslandSession>& sessions)
{
    if (sessions == m_sessions)
        return;
    assignAndEmit(this, m_sessions, sessions, &IslandContext::sessionsChanged);
}

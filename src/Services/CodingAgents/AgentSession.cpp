/*
 * Derives a display name from a session's folder, stamps each new turn with the current UTC time,
 * and supplies a fixed early date.
 */
#include "Services/CodingAgents/AgentSession.h"

QString agentProjectName(const std::optional<QString>& cwd)
{
    if (!cwd)
        return QStringLiteral("Claude");
    QString path = *cwd;
    // "/work/site//" becomes "site"; the size check keeps a lone "/" from shrinking to nothing.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QStringLiteral("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

AgentTurn::AgentTurn(QString text, std::optional<QString> cwd, QString sessionID)
    : text(std::move(text)), cwd(std::move(cwd)), sessionID(std::move(sessionID)),
      at(QDateTime::currentDateTimeUtc())
{}

QDateTime AgentSession::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

/*
 * Holds the helpers behind the session and turn values: project naming, stamping a new turn and
 * the earliest time.
 */
#include "Services/CodingAgents/Sessions/AgentSession.h"

#include "Core/Base/UtcZone.h"
#include "Services/ContextEngine/ContextRecords.h"

QString agentProjectName(const std::optional<QString>& cwd)
{
    return cwd ? ContextText::lastPathComponent(*cwd) : QStringLiteral("Claude");
}

// The clock is read here, so two turns built from one record can differ in `at`.
AgentTurn::AgentTurn(QString text, std::optional<QString> cwd, QString sessionID)
    : text(std::move(text)), cwd(std::move(cwd)), sessionID(std::move(sessionID)),
      at(QDateTime::currentDateTimeUtc())
{}

QDateTime AgentSession::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), utcZone());
}

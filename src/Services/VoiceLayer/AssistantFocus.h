#pragma once

#include "Services/CodingAgents/Sessions/AgentSession.h"

#include <QString>

#include <optional>

// What the server assistant's brain reads of the user's focus for each utterance: the owner's
// context key, the coding-agent session whose terminal is in front and that session's recent
// activity. Every read is of the moment; read on the main thread.
class AssistantFocus
{
public:
    virtual ~AssistantFocus();

    virtual std::optional<QString> contextKey() const = 0;
    virtual std::optional<AgentSession> sessionInFront() const = 0;
    // The activity text of a session (by its id, the log path), lines separated by line feeds.
    virtual QString sessionActivity(const QString& sessionId) const = 0;
};

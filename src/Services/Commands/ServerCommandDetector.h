#pragma once

#include "Services/Commands/CommandsAPIClient.h"
#include "Services/Dictation/CommandDetecting.h"

// The dictation road's command detection, answered by the server's voice commands. A failure of
// the call (refused, unreadable, no connection) reads as no command, so the dictation goes on.
class ServerCommandDetector : public CommandDetecting
{
public:
    explicit ServerCommandDetector(RestClient rest) : m_client(std::move(rest)) {}

    QCoro::Task<std::optional<DictationCommand>> detect(const QString& text, const QString& token) override;

private:
    CommandsAPIClient m_client;
};

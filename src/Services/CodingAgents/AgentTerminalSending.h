#pragma once

#include "Services/CodingAgents/TerminalToolWork.h"

#include <QCoroTask>
#include <QString>

// Types a text into the terminal of a live coding-agent session and presses Return.
class AgentTerminalSending
{
public:
    struct Outcome
    {
        bool sent = false;
        // Why nothing was sent, for the calling agent; empty when it was sent.
        QString reply;
    };

    virtual ~AgentTerminalSending() = default;
    virtual QCoro::Task<Outcome> send(QString text, TerminalToolWork::Session session) = 0;
};

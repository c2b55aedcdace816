#pragma once

#include "Services/CodingAgents/TerminalTool/TerminalToolWork.h"

#include <QCoroTask>
#include <QString>

// Types a text into the terminal of a live coding-agent session and presses Return.
class AgentTerminalSending
{
public:
    struct Outcome
    {
        // The text was typed: the session is watched for its answer.
        bool sent = false;
        // The answer to the calling agent.
        QString reply;
    };

    virtual ~AgentTerminalSending() = default;
    // `taskID` is the background task the caller sends for, when it does; `tasksRunning` whether
    // background tasks are in use (both only change the reply).
    virtual QCoro::Task<Outcome> send(QString text, TerminalToolWork::Session session,
                                      std::optional<int> taskID, bool tasksRunning) = 0;
};

#pragma once

#include "Services/Dictation/AgentResultHandling.h"

class AgentResultHandler;
class ResultPresenting;

// The finished-dictation road's result handling, served by AgentResultHandler over the overlay's
// result panel.
class DictationAgentResultHandler : public AgentResultHandling
{
public:
    DictationAgentResultHandler(AgentResultHandler& handler, ResultPresenting& stateController)
        : m_handler(handler), m_stateController(stateController)
    {}

    void handle(const AgentResult& result, std::function<void(const QString&)> onPaste) override;

private:
    AgentResultHandler& m_handler;
    ResultPresenting& m_stateController;
};

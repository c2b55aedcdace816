#pragma once

#include "Services/Agent/AgentResult.h"
#include "Services/Dictation/AgentResultHandling.h"

class AgentResultHandler;
class ResultPresenting;

// The finished-dictation road's result handling, served by AgentResultHandler over the overlay's
// result panel. A result that does not decode back (which AgentTextTransformer never produces)
// is pasted as its text.
class DictationAgentResultHandler : public AgentResultHandling
{
public:
    DictationAgentResultHandler(AgentResultHandler& handler, ResultPresenting& stateController)
        : m_handler(handler), m_stateController(stateController)
    {}

    void handle(const TextTransformResult& result, const std::optional<QString>& browserName,
                std::function<void(const QString&)> onPaste) override;

    static AgentResult agentResult(const TextTransformResult& result);

private:
    AgentResultHandler& m_handler;
    ResultPresenting& m_stateController;
};

/*
 * Forwards each result to the shared handler, adding the panel it is shown on and the caller's
 * paste callback.
 */
#include "Services/TextTransform/DictationAgentResultHandler.h"

#include "Services/TextTransform/AgentResultHandler.h"

void DictationAgentResultHandler::handle(const AgentResult& result,
                                         std::function<void(const QString&)> onPaste)
{
    m_handler.handle(result, m_stateController, onPaste);
}

#include "Services/Agent/DictationAgentResultHandler.h"

#include "Services/Agent/AgentResultHandler.h"

void DictationAgentResultHandler::handle(const AgentResult& result, const std::optional<QString>& browserName,
                                         std::function<void(const QString&)> onPaste)
{
    m_handler.handle(result, browserName, m_stateController, onPaste);
}

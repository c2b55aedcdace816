#include "Services/TextTransform/DictationAgentResultHandler.h"

#include "Services/TextTransform/AgentResultHandler.h"

void DictationAgentResultHandler::handle(const AgentResult& result, const std::optional<QString>& browserName,
                                         std::function<void(const QString&)> onPaste)
{
    m_handler.handle(result, browserName, m_stateController, onPaste);
}

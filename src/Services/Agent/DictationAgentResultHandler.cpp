#include "Services/Agent/DictationAgentResultHandler.h"

#include "Services/Agent/AgentResultHandler.h"

#include <QJsonDocument>
#include <QJsonObject>

AgentResult DictationAgentResultHandler::agentResult(const TextTransformResult& result)
{
    const std::optional<AgentActionType> action = agentActionTypeFromRawValue(result.actionType);
    if (!action) {
        return AgentResult::pasting(result.result.isEmpty() ? result.original : result.result);
    }
    AgentResult decoded{result.result, result.original, *action, std::nullopt, result.display};
    if (!result.payload) {
        return decoded;
    }
    const auto payload =
        AgentActionPayload::decode(QJsonDocument::fromJson(result.payload->toUtf8()).object());
    if (payload) {
        decoded.payload = *payload;
    }
    return decoded;
}

void DictationAgentResultHandler::handle(const TextTransformResult& result,
                                         const std::optional<QString>& browserName,
                                         std::function<void(const QString&)> onPaste)
{
    m_handler.handle(agentResult(result), browserName, m_stateController, onPaste);
}

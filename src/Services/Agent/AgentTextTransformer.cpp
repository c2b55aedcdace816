#include "Services/Agent/AgentTextTransformer.h"

#include "Services/Agent/AgentService.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<QString> payloadJson(const std::optional<AgentActionPayload>& payload)
{
    if (!payload) {
        return std::nullopt;
    }
    QJsonObject object;
    if (payload->url) {
        object.insert(QStringLiteral("url"), *payload->url);
    }
    if (payload->script) {
        object.insert(QStringLiteral("script"), *payload->script);
    }
    if (payload->appName) {
        object.insert(QStringLiteral("app_name"), *payload->appName);
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

QCoro::Task<TextTransformResult> AgentTextTransformer::transform(const TextTransformRequest& request)
{
    // A named request, moved in: GCC 12 destroys a braced temporary handed by value to a coroutine
    // inside co_await twice, and the second destruction frees string data still shared elsewhere.
    AgentService::Request serviceRequest{request.text,           request.selectedText, request.browserName,
                                         request.appBundleID,    request.skipAppStyle, request.commandName,
                                         request.commandRawText, request.token};
    const AgentResult result = co_await m_service.transform(std::move(serviceRequest));
    co_return textResult(result);
}

TextTransformResult AgentTextTransformer::textResult(const AgentResult& result)
{
    return TextTransformResult{result.result, result.original, agentActionTypeRawValue(result.actionType),
                               payloadJson(result.payload), result.display};
}

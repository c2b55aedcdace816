#include "Models/TextTransform/AgentResult.h"

#include <QJsonObject>

namespace {

Result<QString, QString> requiredString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        return makeError(QStringLiteral("key \"%1\" is missing").arg(key));
    }
    if (!value.isString()) {
        return makeError(QStringLiteral("key \"%1\" is not a string").arg(key));
    }
    return value.toString();
}

} // namespace

Result<AgentResult, QString> AgentResult::decode(const QJsonValue& value)
{
    if (!value.isObject()) {
        return makeError(QStringLiteral("data is not an object"));
    }
    const QJsonObject object = value.toObject();
    AgentResult decoded;
    const auto result = requiredString(object, QStringLiteral("result"));
    if (!result) {
        return makeError(result.error());
    }
    decoded.result = *result;
    const auto original = requiredString(object, QStringLiteral("original"));
    if (!original) {
        return makeError(original.error());
    }
    decoded.original = *original;
    const QJsonValue payload = object.value(QStringLiteral("payload"));
    if (!payload.isUndefined() && !payload.isNull()) {
        const auto decodedPayload = AgentActionPayload::decode(payload);
        if (!decodedPayload) {
            return makeError(decodedPayload.error());
        }
        decoded.payload = *decodedPayload;
    }
    const QJsonValue display = object.value(QStringLiteral("display"));
    if (!display.isUndefined() && !display.isNull()) {
        if (!display.isString()) {
            return makeError(QStringLiteral("key \"display\" is not a string"));
        }
        decoded.display = display.toString();
    }
    const auto rawAction = requiredString(object, QStringLiteral("action_type"));
    if (!rawAction) {
        return makeError(rawAction.error());
    }
    const auto action = agentActionTypeFromRawValue(*rawAction);
    if (!action) {
        return makeError(QStringLiteral("unknown action type"));
    }
    decoded.actionType = *action;
    return decoded;
}

AgentResult AgentResult::pasting(const QString& text)
{
    return AgentResult{text, text, AgentActionType::Paste, std::nullopt, std::nullopt};
}

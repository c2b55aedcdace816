#include "Models/TextTransform/AgentActionPayload.h"

#include <QJsonObject>

namespace {

Result<std::optional<QString>, QString> optionalString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::optional<QString>();
    }
    if (!value.isString()) {
        return makeError(QStringLiteral("payload key \"%1\" is not a string").arg(key));
    }
    return std::optional<QString>(value.toString());
}

} // namespace

Result<AgentActionPayload, QString> AgentActionPayload::decode(const QJsonValue& value)
{
    if (!value.isObject()) {
        return makeError(QStringLiteral("payload is not an object"));
    }
    const QJsonObject object = value.toObject();
    const auto url = optionalString(object, QStringLiteral("url"));
    if (!url) {
        return makeError(url.error());
    }
    const auto script = optionalString(object, QStringLiteral("script"));
    if (!script) {
        return makeError(script.error());
    }
    const auto appName = optionalString(object, QStringLiteral("app_name"));
    if (!appName) {
        return makeError(appName.error());
    }
    return AgentActionPayload{*url, *script, *appName};
}

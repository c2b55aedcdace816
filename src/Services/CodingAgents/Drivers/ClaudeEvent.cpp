#include "Services/CodingAgents/Drivers/ClaudeEvent.h"

#include "Core/Base/LenientJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>

#include <cmath>

namespace {

bool flag(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() && value.toBool();
}

QJsonObject object(const QJsonObject& parent, const QString& key)
{
    return parent.value(key).toObject();
}

std::optional<qint64> integer(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (std::trunc(number) != number || number >= limit || number < -limit) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

QStringList texts(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray()) {
        return {};
    }
    QStringList result;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString()) {
            return {};
        }
        result.append(element.toString());
    }
    return result;
}

ClaudeEvent system(const QJsonObject& message)
{
    const QString subtype = LenientJson::string(message, QLatin1StringView("subtype"), {});
    if (subtype == QLatin1String("init")) {
        return ClaudeSessionInfo{LenientJson::string(message, QLatin1StringView("session_id")),
                                 LenientJson::string(message, QLatin1StringView("model")),
                                 LenientJson::string(message, QLatin1StringView("claude_code_version"))};
    }
    const std::optional<QString> taskID = LenientJson::string(message, QLatin1StringView("task_id"));
    if (subtype == QLatin1String("task_started") && taskID) {
        return ClaudeTask{*taskID, LenientJson::string(message, QLatin1StringView("tool_use_id")),
                          LenientJson::string(message, QLatin1StringView("description"), {}),
                          LenientJson::string(message, QLatin1StringView("task_type")),
                          flag(message, QStringLiteral("is_backgrounded"))};
    }
    if (subtype == QLatin1String("task_notification") && taskID) {
        return ClaudeTaskEnd{*taskID, LenientJson::string(message, QLatin1StringView("tool_use_id")),
                             LenientJson::string(message, QLatin1StringView("status"), {}),
                             LenientJson::string(message, QLatin1StringView("summary"), {})};
    }
    return ClaudeOther{QStringLiteral("system/") + subtype};
}

QString toolTitle(const QJsonObject& input, const QString& name)
{
    for (const auto key :
         {QLatin1StringView("description"), QLatin1StringView("command"), QLatin1StringView("prompt")}) {
        const QString value = LenientJson::string(input, key, {});
        if (!value.isEmpty()) {
            return value;
        }
    }
    return name;
}

QList<ClaudeEvent> assistant(const QJsonObject& message)
{
    const std::optional<QString> parent =
        LenientJson::string(message, QLatin1StringView("parent_tool_use_id"));
    const QJsonValue body = message.value(QStringLiteral("message"));
    const QJsonValue content = body.toObject().value(QStringLiteral("content"));
    if (!body.isObject() || !content.isArray()) {
        return {};
    }
    const QJsonArray blocks = content.toArray();
    for (const QJsonValue& block : blocks) {
        if (!block.isObject()) {
            return {};
        }
    }
    QList<ClaudeEvent> events;
    for (const QJsonValue& value : blocks) {
        const QJsonObject block = value.toObject();
        const QString type = LenientJson::string(block, QLatin1StringView("type"), {});
        if (type == QLatin1String("text")) {
            const QString said = LenientJson::string(block, QLatin1StringView("text"), {});
            if (!said.isEmpty()) {
                events.append(ClaudeText{said, parent});
            }
        } else if (type == QLatin1String("tool_use")) {
            const QJsonObject input = object(block, QStringLiteral("input"));
            const QString name = LenientJson::string(block, QLatin1StringView("name"), {});
            events.append(ClaudeToolUse{LenientJson::string(block, QLatin1StringView("id"), {}), name,
                                        toolTitle(input, name), parent});
        }
    }
    return events;
}

ClaudeEvent rateLimit(const QJsonObject& message)
{
    const QJsonObject info = object(message, QStringLiteral("rate_limit_info"));
    std::optional<QDateTime> resetsAt;
    if (const QJsonValue reset = info.value(QStringLiteral("resetsAt")); reset.isDouble()) {
        resetsAt = QDateTime::fromMSecsSinceEpoch(std::llround(reset.toDouble() * 1000.0), QTimeZone::utc());
    }
    return ClaudeRateLimit{LenientJson::string(info, QLatin1StringView("status"), QStringLiteral("unknown")),
                           LenientJson::string(info, QLatin1StringView("rateLimitType")), resetsAt};
}

ClaudeEvent result(const QJsonObject& message)
{
    return ClaudeTurnResult{
        LenientJson::string(message, QLatin1StringView("session_id")),
        LenientJson::string(message, QLatin1StringView("subtype"), QStringLiteral("unknown")),
        flag(message, QStringLiteral("is_error")),
        LenientJson::string(message, QLatin1StringView("result"), {}),
        integer(message, QStringLiteral("duration_ms")),
        integer(message, QStringLiteral("api_error_status")),
        texts(message, QStringLiteral("errors"))};
}

ClaudeEvent controlResponse(const QJsonObject& message)
{
    const QJsonObject response = object(message, QStringLiteral("response"));
    return ClaudeControlResponse{LenientJson::string(response, QLatin1StringView("request_id"), {}),
                                 LenientJson::string(response, QLatin1StringView("subtype")) ==
                                     QStringLiteral("success"),
                                 LenientJson::string(response, QLatin1StringView("error"))};
}

} // namespace

QList<ClaudeEvent> ClaudeEvents::parse(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {};
    }
    const QJsonObject message = document.object();
    const std::optional<QString> type = LenientJson::string(message, QLatin1StringView("type"));
    if (!type) {
        return {};
    }
    if (*type == QLatin1String("system")) {
        return {system(message)};
    }
    if (*type == QLatin1String("assistant")) {
        return assistant(message);
    }
    if (*type == QLatin1String("rate_limit_event")) {
        return {rateLimit(message)};
    }
    if (*type == QLatin1String("result")) {
        return {result(message)};
    }
    if (*type == QLatin1String("control_response")) {
        return {controlResponse(message)};
    }
    return {ClaudeOther{*type}};
}

QJsonObject ClaudeInput::user(const QString& text)
{
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("user")},
        {QStringLiteral("message"),
         QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), text}}},
    };
}

QJsonObject ClaudeInput::interrupt(const QString& requestID)
{
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("control_request")},
        {QStringLiteral("request_id"), requestID},
        {QStringLiteral("request"), QJsonObject{{QStringLiteral("subtype"), QStringLiteral("interrupt")}}},
    };
}

QByteArray ClaudeInput::line(const QJsonObject& message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

/*
 * Turns one line of Claude's JSON stream into a list of typed events and builds the JSON messages
 * that go the other way. ClaudeEvents::parse chooses a handler by the "type" field, and the
 * handlers read their fields through small helpers that treat a value of the wrong JSON type like
 * a missing one. An unknown type still yields a ClaudeOther, while a line that is no JSON object
 * or has no textual type yields an empty list. No state is kept between lines.
 */
#include "Services/CodingAgents/Claude/ClaudeEvent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>

#include <cmath>

namespace {

// Missing, null and non-string values all give nullopt; an empty string that is present is
// returned as an empty string, so callers can tell the two apart.
std::optional<QString> text(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

QString text(const QJsonObject& object, const QString& key, const QString& fallback)
{
    return text(object, key).value_or(fallback);
}

// Only a JSON true counts: the number 1 and the string "true" give false.
bool flag(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() && value.toBool();
}

// A missing or differently typed value becomes an empty object, so reading fields from the result
// needs no check and finds them absent.
QJsonObject object(const QJsonObject& parent, const QString& key)
{
    return parent.value(key).toObject();
}

// JSON numbers arrive as doubles, so 1500 and 1500.0 both give 1500, while 1.5 and 1e19 give
// nullopt. The range test must come before the cast, because casting a double that does not fit is
// undefined; -2^63 itself fits and passes.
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

// All or nothing: ["a", 1] gives an empty list, the same as a missing key, not a list with "a"
// alone.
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
    const QString subtype = text(message, QStringLiteral("subtype"), {});
    if (subtype == QLatin1String("init")) {
        return ClaudeSessionInfo{text(message, QStringLiteral("session_id")),
                                 text(message, QStringLiteral("model")),
                                 text(message, QStringLiteral("claude_code_version"))};
    }
    // Task events are useless without an id to tie start and end together, so one without
    // "task_id" falls through to the end and becomes ClaudeOther "system/task_started" or
    // "system/task_notification".
    const std::optional<QString> taskID = text(message, QStringLiteral("task_id"));
    if (subtype == QLatin1String("task_started") && taskID) {
        return ClaudeTask{*taskID, text(message, QStringLiteral("tool_use_id")),
                          text(message, QStringLiteral("description"), {}),
                          text(message, QStringLiteral("task_type")),
                          flag(message, QStringLiteral("is_backgrounded"))};
    }
    if (subtype == QLatin1String("task_notification") && taskID) {
        return ClaudeTaskEnd{*taskID, text(message, QStringLiteral("tool_use_id")),
                             text(message, QStringLiteral("status"), {}),
                             text(message, QStringLiteral("summary"), {})};
    }
    return ClaudeOther{QStringLiteral("system/") + subtype};
}

// Takes the first non-empty of description, command and prompt, in that order, else the tool's
// name: an empty description with the command "ls" gives "ls".
QString toolTitle(const QJsonObject& input, const QString& name)
{
    for (const auto& key :
         {QStringLiteral("description"), QStringLiteral("command"), QStringLiteral("prompt")}) {
        const QString value = text(input, key, {});
        if (!value.isEmpty()) {
            return value;
        }
    }
    return name;
}

QList<ClaudeEvent> assistant(const QJsonObject& message)
{
    // The parent id sits on the message, not on its blocks, so it is copied into each event made
    // from them.
    const std::optional<QString> parent = text(message, QStringLiteral("parent_tool_use_id"));
    const QJsonValue body = message.value(QStringLiteral("message"));
    const QJsonValue content = body.toObject().value(QStringLiteral("content"));
    if (!body.isObject() || !content.isArray()) {
        return {};
    }
    const QJsonArray blocks = content.toArray();
    // The blocks are checked before the first event is made, so one malformed block drops the
    // whole message and callers do not get half of it.
    for (const QJsonValue& block : blocks) {
        if (!block.isObject()) {
            return {};
        }
    }
    QList<ClaudeEvent> events;
    // Events keep the order of the blocks. Blocks of other types and empty texts add nothing, so a
    // well-formed message can also give an empty list.
    for (const QJsonValue& value : blocks) {
        const QJsonObject block = value.toObject();
        const QString type = text(block, QStringLiteral("type"), {});
        if (type == QLatin1String("text")) {
            const QString said = text(block, QStringLiteral("text"), {});
            if (!said.isEmpty()) {
                events.append(ClaudeText{said, parent});
            }
        } else if (type == QLatin1String("tool_use")) {
            const QJsonObject input = object(block, QStringLiteral("input"));
            const QString name = text(block, QStringLiteral("name"), {});
            events.append(
                ClaudeToolUse{text(block, QStringLiteral("id"), {}), name, toolTitle(input, name), parent});
        }
    }
    return events;
}

ClaudeEvent rateLimit(const QJsonObject& message)
{
    const QJsonObject info = object(message, QStringLiteral("rate_limit_info"));
    std::optional<QDateTime> resetsAt;
    if (const QJsonValue reset = info.value(QStringLiteral("resetsAt")); reset.isDouble()) {
        // The time is in seconds, possibly with a fraction, and is rounded to milliseconds: 12.5
        // becomes 12500. Without a number `resetsAt` stays absent.
        resetsAt = QDateTime::fromMSecsSinceEpoch(std::llround(reset.toDouble() * 1000.0), QTimeZone::utc());
    }
    return ClaudeRateLimit{text(info, QStringLiteral("status"), QStringLiteral("unknown")),
                           text(info, QStringLiteral("rateLimitType")), resetsAt};
}

// Absent numbers stay absent instead of turning into 0, so a missing duration or API status cannot
// be taken for a measured one.
ClaudeEvent result(const QJsonObject& message)
{
    return ClaudeTurnResult{text(message, QStringLiteral("session_id")),
                            text(message, QStringLiteral("subtype"), QStringLiteral("unknown")),
                            flag(message, QStringLiteral("is_error")),
                            text(message, QStringLiteral("result"), {}),
                            integer(message, QStringLiteral("duration_ms")),
                            integer(message, QStringLiteral("api_error_status")),
                            texts(message, QStringLiteral("errors"))};
}

// The payload is nested under "response". Its "request_id" is the counterpart of the one
// ClaudeInput::interrupt writes, which lets a caller match answer to request. A missing subtype
// compares unequal to "success" and so counts as failure.
ClaudeEvent controlResponse(const QJsonObject& message)
{
    const QJsonObject response = object(message, QStringLiteral("response"));
    return ClaudeControlResponse{text(response, QStringLiteral("request_id"), {}),
                                 text(response, QStringLiteral("subtype")) == QStringLiteral("success"),
                                 text(response, QStringLiteral("error"))};
}

} // namespace

QList<ClaudeEvent> ClaudeEvents::parse(const QByteArray& line)
{
    // Expects exactly one complete line; a partial line fails to parse and gives an empty list, so
    // the caller has to gather the bytes up to the newline first.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {};
    }
    const QJsonObject message = document.object();
    const std::optional<QString> type = text(message, QStringLiteral("type"));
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

// The caller chooses `requestID`; it should differ between requests, or their answers cannot be
// told apart.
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
    // Compact output holds no line breaks, and a newline inside a text is escaped, so the final
    // '\n' is the only one and marks the end of the message.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

/*
 * Sorts incoming JSON-RPC lines into kinds, builds the messages that go back, and judges tool
 * calls against the shell policy. A line goes through `read`; the body of an update is then
 * material for `step`, and the params of a permission request for `answerPermission`, which
 * applies one of two rule sets depending on the role. The builders only assemble objects, so
 * numbering requests and writing them out stay with the caller. No conversation state is kept
 * between calls.
 */
#include "Services/CodingAgents/Drivers/Grok/GrokACPMessage.h"

#include "Core/Base/LenientJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace GrokACP {

namespace {

// JSON numbers arrive as doubles, so an id counts only when it is whole and exactly representable:
// 7.0 gives 7, while 7.5 and the string "7" give nothing.
std::optional<qint64> integerID(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    constexpr double limit = 9007199254740992.0; // whole numbers a double holds exactly
    // The range test must come before the cast below, because converting a double that does not
    // fit into qint64 is undefined behaviour.
    if (std::trunc(number) != number || std::fabs(number) > limit) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

std::optional<QString> command(const QJsonObject& toolCall)
{
    // `toObject()` turns a missing or non-object `rawInput` into an empty object, so callers need
    // no check of their own.
    return LenientJson::string(toolCall.value(QStringLiteral("rawInput")).toObject(),
                               QLatin1StringView("command"));
}

QString kind(const QJsonObject& toolCall)
{
    return LenientJson::string(toolCall, QLatin1StringView("kind")).value_or(QString());
}

} // namespace

Incoming read(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    Incoming incoming;
    // Malformed input is not reported as an error: the default kind, Ignored, is returned with an
    // empty message.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return incoming;
    }
    incoming.message = document.object();
    const std::optional<QString> method = LenientJson::string(incoming.message, QLatin1StringView("method"));
    // Tested before the id is looked at, so a vendor method stays Ignored even when it is a
    // request; `message` is already filled by then.
    if (method && method->startsWith(QLatin1String(kVendorPrefix))) {
        return incoming;
    }
    // The presence of the key decides, not its value: a method with `"id": null` still counts as a
    // request.
    const bool hasID = incoming.message.contains(QStringLiteral("id"));
    incoming.requestID = incoming.message.value(QStringLiteral("id"));
    incoming.params = incoming.message.value(QStringLiteral("params")).toObject();
    // Stray is the fallback from here on; a branch below replaces it only when its own conditions
    // hold.
    incoming.kind = Incoming::Kind::Stray;
    // Without a method the line is taken as a response. `{"id":7,"result":{}}` becomes Response
    // with id 7; `{"id":"7","result":{}}` stays Stray, since `request` numbers its messages with
    // integers.
    if (!method) {
        incoming.id = integerID(incoming.requestID);
        if (incoming.id) {
            incoming.kind = Incoming::Kind::Response;
        }
        return incoming;
    }
    incoming.method = *method;
    // A method with an id expects an answer, so it never falls through to the update branch, not
    // even when it is named `session/update`.
    if (hasID) {
        incoming.kind = *method == QLatin1String("session/request_permission") ? Incoming::Kind::Permission
                                                                               : Incoming::Kind::Unsupported;
        return incoming;
    }
    // The raw value is fetched again because `toObject()` above hides whether `params` was an
    // object at all. A missing `sessionId` is accepted, but one of another type, such as null or a
    // number, leaves the line Stray.
    const QJsonValue params = incoming.message.value(QStringLiteral("params"));
    const QJsonValue session = incoming.params.value(QStringLiteral("sessionId"));
    const QJsonValue update = incoming.params.value(QStringLiteral("update"));
    if (*method != QLatin1String("session/update") || !params.isObject() || !update.isObject() ||
        !(session.isString() || session.isUndefined())) {
        return incoming;
    }
    incoming.kind = Incoming::Kind::Update;
    incoming.sessionID = LenientJson::string(incoming.params, QLatin1StringView("sessionId"));
    incoming.update = update.toObject();
    return incoming;
}

// Update types other than the two handled here give None, so new ones from the agent do not
// disturb the turn.
UpdateStep step(const QJsonObject& update)
{
    const QString kind = LenientJson::string(update, QLatin1StringView("sessionUpdate")).value_or(QString());
    if (kind == QLatin1String("agent_message_chunk")) {
        const QJsonValue content = update.value(QStringLiteral("content"));
        const std::optional<QString> chunk =
            LenientJson::string(content.toObject(), QLatin1StringView("text"));
        if (!content.isObject() || !chunk) {
            return {};
        }
        return {UpdateStep::Kind::Text, *chunk};
    }
    if (kind == QLatin1String("tool_call")) {
        const QJsonObject input = update.value(QStringLiteral("rawInput")).toObject();
        // Each `value_or` moves on only when the lookup before it found nothing: a call with the
        // command `ls`, the title `Run` and no description is labelled `ls`.
        const QString label =
            LenientJson::string(input, QLatin1StringView("description"))
                .value_or(
                    LenientJson::string(input, QLatin1StringView("command"))
                        .value_or(
                            LenientJson::string(update, QLatin1StringView("title")).value_or(QString())));
        return {UpdateStep::Kind::ToolCall, label};
    }
    return {};
}

QJsonObject request(qint64 id, const QString& method, const QJsonObject& params)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), id},
            {QStringLiteral("method"), method},
            {QStringLiteral("params"), params}};
}

QJsonObject notification(const QString& method, const QJsonObject& params)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("method"), method},
            {QStringLiteral("params"), params}};
}

// Declares that the client offers neither file access nor a terminal. Requests for them would be
// sorted as Unsupported by `read`, so switching a flag on here also needs a handler there.
QJsonObject initializeParams()
{
    return {{QStringLiteral("protocolVersion"), 1},
            {QStringLiteral("clientCapabilities"),
             QJsonObject{{QStringLiteral("fs"), QJsonObject{{QStringLiteral("readTextFile"), false},
                                                            {QStringLiteral("writeTextFile"), false}}},
                         {QStringLiteral("terminal"), false}}}};
}

// One builder serves both making and loading a session: the id is added only when there is a
// session to load.
QJsonObject sessionParams(const QString& cwd, const QString& systemPrompt,
                          const std::optional<QString>& sessionID)
{
    QJsonObject params{{QStringLiteral("cwd"), cwd},
                       {QStringLiteral("mcpServers"), QJsonArray{}},
                       {QStringLiteral("systemPromptOverride"), systemPrompt}};
    if (sessionID) {
        params.insert(QStringLiteral("sessionId"), *sessionID);
    }
    return params;
}

QJsonObject promptParams(const QString& sessionID, const QString& text)
{
    return {
        {QStringLiteral("sessionId"), sessionID},
        {QStringLiteral("prompt"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                          {QStringLiteral("text"), text}}}}};
}

// The id is passed back as the raw JSON value, so a string id returns as a string and the agent
// can match the answer to its request.
QJsonObject unsupported(const QJsonValue& requestID, const QString& method)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), requestID},
            {QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), kMethodNotFound},
                         {QStringLiteral("message"), QStringLiteral("not supported: ") + method}}}};
}

// The order of the tests is the rule. The listed kinds pass without a look at the command, and
// `delete` is refused even if it carries one. After that a command is judged whatever the kind,
// and a call without a command is refused only when it is `execute`.
bool isAllowed(const QJsonObject& toolCall, const ShellPolicy& policy)
{
    const QString what = kind(toolCall);
    static const QStringList free{QStringLiteral("read"),  QStringLiteral("search"), QStringLiteral("fetch"),
                                  QStringLiteral("think"), QStringLiteral("edit"),   QStringLiteral("move")};
    if (free.contains(what)) {
        return true;
    }
    if (what == QLatin1String("delete")) {
        return false;
    }
    if (const std::optional<QString> line = command(toolCall)) {
        return KesPermissions::allows(*line, policy);
    }
    return what != QLatin1String("execute");
}

// Works the other way round from `isAllowed`: whatever is not listed is refused. `fetch`, `move`
// and unknown kinds reach the last line and fail there because they are not `execute`; an
// `execute` without a command fails too.
bool isAllowedForOrchestrator(const QJsonObject& toolCall, const ShellPolicy& policy)
{
    const QString what = kind(toolCall);
    static const QStringList free{QStringLiteral("read"), QStringLiteral("search"), QStringLiteral("think"),
                                  QStringLiteral("edit")};
    if (free.contains(what)) {
        return true;
    }
    const std::optional<QString> line = command(toolCall);
    return what == QLatin1String("execute") && line && KesPermissions::allowsOrchestrator(*line, policy);
}

PermissionAnswer answerPermission(const QJsonValue& requestID, const QJsonObject& params, bool orchestrator,
                                  const ShellPolicy& policy)
{
    const QJsonObject toolCall = params.value(QStringLiteral("toolCall")).toObject();
    const bool allowed =
        orchestrator ? isAllowedForOrchestrator(toolCall, policy) : isAllowed(toolCall, policy);
    const QString wanted = allowed ? QStringLiteral("allow_once") : QStringLiteral("reject_once");
    // These ids are used when the agent offers no option of the wanted kind, or offers one without
    // a readable `optionId`.
    QString optionID = allowed ? QStringLiteral("allow-once") : QStringLiteral("reject-once");
    for (const QJsonValue& value : params.value(QStringLiteral("options")).toArray()) {
        const QJsonObject option = value.toObject();
        // The first option of the wanted kind ends the search. With the single option `{kind:
        // "allow_once", optionId: "a1"}`, an allowed call answers `a1` and a refused one answers
        // `reject-once`.
        if (LenientJson::string(option, QLatin1StringView("kind")) == wanted) {
            if (const std::optional<QString> id =
                    LenientJson::string(option, QLatin1StringView("optionId"))) {
                optionID = *id;
            }
            break;
        }
    }
    PermissionAnswer answer;
    answer.allowed = allowed;
    if (!allowed) {
        // What was refused, named by the first of the command and the title that says anything.
        const QString line = command(toolCall).value_or(QString());
        const QString title = LenientJson::string(toolCall, QLatin1StringView("title")).value_or(QString());
        answer.denied = !line.isEmpty() ? line : !title.isEmpty() ? title : QStringLiteral("?");
        if (KesPermissions::isOverlong(line)) {
            answer.reason = KesPermissions::overlongRefusal();
        }
    }
    // A refusal is sent as a normal result with a selected option, not as a JSON-RPC error; only
    // `optionId` tells the two outcomes apart.
    answer.message = {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                      {QStringLiteral("id"), requestID},
                      {QStringLiteral("result"),
                       QJsonObject{{QStringLiteral("outcome"),
                                    QJsonObject{{QStringLiteral("outcome"), QStringLiteral("selected")},
                                                {QStringLiteral("optionId"), optionID}}}}}};
    return answer;
}

} // namespace GrokACP

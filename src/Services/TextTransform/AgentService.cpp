#include "Services/TextTransform/AgentService.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LogCategory.h"

#include <QJsonDocument>
#include <QJsonParseError>

KESTRO_LOGGING_CATEGORY(lcAgent, "Agent")

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool isPresentAndNotEmpty(const std::optional<QString>& value)
{
    return value && !value->isEmpty();
}

} // namespace

AgentService::AgentService(RestClient rest, QObject* parent) : QObject(parent), m_rest(std::move(rest)) {}

AgentResult AgentService::fallback(const Request& request)
{
    return AgentResult::pasting(isPresentAndNotEmpty(request.selectedText) ? *request.selectedText
                                                                           : request.text);
}

bool AgentService::isWorthSending(const Request& request)
{
    const bool hasSelection = request.selectedText && !isBlank(*request.selectedText);
    return !isBlank(request.text) || hasSelection;
}

QJsonObject AgentService::body(const Request& request)
{
    QJsonObject object{
        {QStringLiteral("text"), request.text},
        {QStringLiteral("mode"),
         request.selectedText ? QStringLiteral("command") : QStringLiteral("dictation")},
    };
    if (isPresentAndNotEmpty(request.selectedText)) {
        object.insert(QStringLiteral("selected_text"), *request.selectedText);
    }
    if (request.browserName) {
        object.insert(QStringLiteral("browser_name"), *request.browserName);
    }
    if (isPresentAndNotEmpty(request.appBundleID)) {
        object.insert(QStringLiteral("app_bundle_id"), *request.appBundleID);
    }
    if (request.skipAppStyle) {
        object.insert(QStringLiteral("skip_app_style"), true);
    }
    if (isPresentAndNotEmpty(request.commandName)) {
        QJsonObject command{{QStringLiteral("name"), *request.commandName}};
        if (isPresentAndNotEmpty(request.commandRawText)) {
            command.insert(QStringLiteral("raw_text"), *request.commandRawText);
        }
        object.insert(QStringLiteral("command"), command);
    }
    return object;
}

std::optional<AgentResult> AgentService::decodeAnswer(const QByteArray& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                            : QStringLiteral("not an object");
        qCCritical(lcAgent).noquote() << "AgentService: error" << reason;
        return std::nullopt;
    }
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull()) {
        return std::nullopt;
    }
    auto decoded = AgentResult::decode(data);
    if (!decoded) {
        qCCritical(lcAgent).noquote() << "AgentService: error" << decoded.error();
        return std::nullopt;
    }
    return *decoded;
}

QCoro::Task<AgentResult> AgentService::transform(Request request)
{
    const AgentResult local = fallback(request);
    if (!isWorthSending(request)) {
        co_return local;
    }
    const QJsonObject object = body(request);
    qCInfo(lcAgent).noquote() << QStringLiteral(
                                     "AgentService: request mode=%1 selected_text_len=%2 command=%3")
                                     .arg(object.value(QStringLiteral("mode")).toString())
                                     .arg(request.selectedText ? graphemeCount(*request.selectedText) : 0)
                                     .arg(request.commandName ? *request.commandName : QStringLiteral("nil"));
    qCDebug(lcAgent).noquote() << "AgentService: text" << request.text;

    RestClient::Request call{.method = RestClient::Method::post,
                             .address = m_rest.collectionAddress(QLatin1String(kPath)),
                             .body = object,
                             .token = request.token,
                             .timeoutMs = kTimeoutMs};
    QPointer self(this);
    const auto answer = co_await m_rest.send(std::move(call));
    if (!self) {
        co_return local;
    }
    if (!answer) {
        qCCritical(lcAgent).noquote() << "AgentService: error" << answer.error().summary();
        co_return local;
    }
    const auto decoded = decodeAnswer(*answer);
    if (!decoded) {
        co_return local;
    }
    qCInfo(lcAgent).noquote() << QStringLiteral("AgentService: action=%1, %2 → %3 chars")
                                     .arg(agentActionTypeRawValue(decoded->actionType))
                                     .arg(graphemeCount(request.text))
                                     .arg(graphemeCount(decoded->result));
    co_return *decoded;
}

#include "Services/TextTransform/AgentService.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LogCategory.h"
#include "Core/BearerEndpoint.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

#include <memory>

KESTRO_LOGGING_CATEGORY(lcAgent, "Agent")

namespace {

struct DeleteLater
{
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool isPresentAndNotEmpty(const std::optional<QString>& value)
{
    return value && !value->isEmpty();
}

} // namespace

AgentService::AgentService(QNetworkAccessManager& network, const QString& baseURL, QObject* parent)
    : QObject(parent), m_network(network), m_baseURL(baseURL)
{}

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

bool AgentService::isTrustedEndpoint(const QUrl& url)
{
    return BearerEndpoint::isTrusted(url);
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
    const QUrl url(m_baseURL + QLatin1String(kPath), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        co_return local;
    }
    if (!isTrustedEndpoint(url)) {
        qCCritical(lcAgent)
            << "AgentService: error refused to send credentials to a non-https, non-local address";
        co_return local;
    }
    const QJsonObject object = body(request);
    qCInfo(lcAgent).noquote() << QStringLiteral(
                                     "AgentService: request mode=%1 selected_text_len=%2 command=%3")
                                     .arg(object.value(QStringLiteral("mode")).toString())
                                     .arg(request.selectedText ? graphemeCount(*request.selectedText) : 0)
                                     .arg(request.commandName ? *request.commandName : QStringLiteral("nil"));
    qCDebug(lcAgent).noquote() << "AgentService: text" << request.text;

    QNetworkRequest networkRequest(url);
    networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    networkRequest.setRawHeader("Authorization", "Bearer " + request.token.toUtf8());
    networkRequest.setTransferTimeout(kTimeoutMs);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);

    QPointer self(this);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        m_network.post(networkRequest, QJsonDocument(object).toJson(QJsonDocument::Compact)));
    co_await reply.get();
    if (!self) {
        co_return local;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        qCCritical(lcAgent).noquote() << "AgentService: error" << reply->errorString();
        co_return local;
    }
    if (status.toInt() < 200 || status.toInt() > 299) {
        qCCritical(lcAgent) << "AgentService: non-2xx response";
        co_return local;
    }
    const auto decoded = decodeAnswer(reply->readAll());
    if (!decoded) {
        co_return local;
    }
    qCInfo(lcAgent).noquote() << QStringLiteral("AgentService: action=%1, %2 → %3 chars")
                                     .arg(agentActionTypeRawValue(decoded->actionType))
                                     .arg(graphemeCount(request.text))
                                     .arg(graphemeCount(decoded->result));
    co_return *decoded;
}

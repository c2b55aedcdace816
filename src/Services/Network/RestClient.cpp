#include "Services/Network/RestClient.h"

#include "Core/BearerEndpoint.h"

#include "Core/Base/LogCategory.h"
#include "Services/Network/NetworkReplyPointer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoroNetworkReply>

#include <algorithm>
#include <cmath>
#include <memory>

KESTRO_LOGGING_CATEGORY(lcRest, "REST")

namespace {

bool isDotSegment(const QString& identifier)
{
    return identifier == QLatin1String(".") || identifier == QLatin1String("..");
}

bool hasNonFiniteNumber(const QJsonValue& value);

bool hasNonFiniteNumber(const QJsonArray& array)
{
    return std::any_of(array.begin(), array.end(),
                       [](const QJsonValue& item) { return hasNonFiniteNumber(item); });
}

bool hasNonFiniteNumber(const QJsonObject& object)
{
    return std::any_of(object.begin(), object.end(),
                       [](const QJsonValue& item) { return hasNonFiniteNumber(item); });
}

bool hasNonFiniteNumber(const QJsonValue& value)
{
    if (value.isDouble()) {
        return !std::isfinite(value.toDouble());
    }
    if (value.isArray()) {
        return hasNonFiniteNumber(value.toArray());
    }
    return value.isObject() && hasNonFiniteNumber(value.toObject());
}

Result<QUrl, RestError> parseAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return makeError(RestError::badURL(QStringLiteral("not an http(s) address")));
    }
    if (!RestClient::isTrustedEndpoint(url)) {
        return makeError(
            RestError::badURL(QStringLiteral("refusing to send the access token over plain http")));
    }
    return url;
}

QNetworkRequest makeRequest(const QUrl& url, const QString& token)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(RestClient::kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

QNetworkReply* start(QNetworkAccessManager& session, QNetworkRequest request, RestClient::Method method,
                     const std::optional<QJsonObject>& body)
{
    const QByteArray verb = RestClient::verb(method);
    if (!body) {
        return session.sendCustomRequest(request, verb);
    }
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return session.sendCustomRequest(request, verb, QJsonDocument(*body).toJson(QJsonDocument::Compact));
}

// Transport failures are Qt's connection and proxy errors (codes below 200); the content,
// protocol and server error codes only restate the HTTP status, which is judged instead.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

Result<QByteArray, RestError> judge(QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(reply.error()) || (!status.isValid() && reply.error() != QNetworkReply::NoError)) {
        return makeError(RestError::transport(reply.error(), reply.errorString()));
    }
    const QByteArray body = reply.readAll();
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        return makeError(RestError::httpError(status.toInt(), body));
    }
    return body;
}

// A log line names the failure but never carries the answer's body.
QString summary(const RestError& error)
{
    return error.kind == RestError::Kind::httpError ? QStringLiteral("HTTP %1").arg(error.status)
                                                    : error.text();
}

// The coroutines hold their own copy of the session pointer, never the client.
QCoro::Task<Result<QByteArray, RestError>> exchange(QPointer<QNetworkAccessManager> network,
                                                    RestClient::Method method, QString address,
                                                    std::optional<QJsonObject> body, QString token)
{
    const auto url = parseAddress(address);
    if (!url) {
        co_return makeError(url.error());
    }
    if (body && hasNonFiniteNumber(*body)) {
        co_return makeError(RestError::encodingFailed(QStringLiteral("a number that JSON cannot hold")));
    }
    if (!network) {
        co_return makeError(RestError::transport(QNetworkReply::UnknownNetworkError,
                                                 QStringLiteral("the HTTP session has ended")));
    }
    NetworkReplyPointer reply(start(*network, makeRequest(*url, token), method, body));
    co_await reply.get();
    auto result = judge(*reply);
    if (!result) {
        qCInfo(lcRest).noquote() << RestClient::verb(method) << url->adjusted(QUrl::RemoveQuery).toString()
                                 << "failed:" << summary(result.error());
    }
    co_return result;
}

QCoro::Task<Result<QByteArray, RestError>> exchangeWithTokenSource(QPointer<QNetworkAccessManager> network,
                                                                   AccessTokenProvider getToken,
                                                                   RestClient::Method method, QString address,
                                                                   std::optional<QJsonObject> body)
{
    const std::optional<QString> token = co_await getToken();
    if (!token) {
        co_return makeError(RestError::userAuthenticationRequired());
    }
    auto result = co_await exchange(network, method, std::move(address), std::move(body), *token);
    if (!result && result.error().kind == RestError::Kind::httpError) {
        co_return makeError(RestError::badServerResponse(result.error().status));
    }
    co_return result;
}

} // namespace

RestClient::RestClient(QNetworkAccessManager& network, QString baseURL)
    : m_network(&network), m_baseURL(std::move(baseURL))
{}

QString RestClient::collectionAddress(const QString& fixedPath) const
{
    return m_baseURL + fixedPath;
}

Result<QString, RestError> RestClient::itemAddress(const QString& collection, const QString& identifier,
                                                   const QString& suffix)
{
    if (identifier.isEmpty() || isDotSegment(identifier)) {
        return makeError(
            RestError::badURL(QStringLiteral("an empty or dot-segment identifier names no item")));
    }
    return collection + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(identifier)) + suffix;
}

QByteArray RestClient::verb(Method method)
{
    switch (method) {
    case Method::get:
        return QByteArrayLiteral("GET");
    case Method::post:
        return QByteArrayLiteral("POST");
    case Method::put:
        return QByteArrayLiteral("PUT");
    case Method::patch:
        return QByteArrayLiteral("PATCH");
    case Method::remove:
        return QByteArrayLiteral("DELETE");
    }
    return QByteArray();
}

bool RestClient::isTrustedEndpoint(const QUrl& url)
{
    return BearerEndpoint::isTrusted(url);
}

QCoro::Task<Result<QByteArray, RestError>>
RestClient::send(Method method, QString address, std::optional<QJsonObject> body, QString token) const
{
    return exchange(m_network, method, std::move(address), std::move(body), std::move(token));
}

QCoro::Task<Result<QByteArray, RestError>>
RestClient::sendWithTokenSource(AccessTokenProvider getToken, Method method, QString address,
                                std::optional<QJsonObject> body) const
{
    return exchangeWithTokenSource(m_network, std::move(getToken), method, std::move(address),
                                   std::move(body));
}

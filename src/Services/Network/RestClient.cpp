/*
 * Carries one REST exchange from address to judged answer. Both send() forms hand a Request to
 * exchange(), which checks address and body, starts the request, waits for the reply and lets
 * judge() choose between bytes and a RestError. sendWithTokenSource() first waits for a token,
 * then takes the same path and reduces an HTTP refusal to its status. The work is done in free
 * coroutines that own their arguments, so none of them refers to the client.
 */
#include "Services/Network/RestClient.h"

#include "Core/BearerEndpoint.h"

#include "Core/Base/LogCategory.h"
#include "Services/Network/BoundedReplyBody.h"
#include "Services/Network/NetworkReplyPointer.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoroNetworkReply>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

KESTRO_LOGGING_CATEGORY(lcRest, "REST")

namespace {

bool isDotSegment(const QString& identifier)
{
    // Percent-encoding leaves dots as they are, so such an identifier would stay a dot segment and
    // resolve to another path: /items/.. names the parent of items.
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
    // Qt writes NaN and infinity as null, which would change the value unnoticed; the three
    // overloads call one another to reach numbers at any depth.
    if (value.isDouble()) {
        return !std::isfinite(value.toDouble());
    }
    if (value.isArray()) {
        return hasNonFiniteNumber(value.toArray());
    }
    return value.isObject() && hasNonFiniteNumber(value.toObject());
}

Result<QUrl, RestError> parseAddress(const QString& address, bool carriesToken)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return makeError(RestError::badURL(QStringLiteral("not an http(s) address")));
    }
    if (carriesToken && !RestClient::isTrustedEndpoint(url)) {
        return makeError(
            RestError::badURL(QStringLiteral("refusing to send the access token over plain http")));
    }
    return url;
}

// A request body Qt can read once and never rewind. Qt sends a request again on a fresh
// connection only after rewinding its body; with this one it fails the request instead
// (ContentReSendError).
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // With 10 bytes left and maxSize 4096 this copies 10, so the read never passes the end of
        // m_bytes.
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_read);
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

QNetworkRequest makeRequest(const QUrl& url, const RestClient::Request& call)
{
    QNetworkRequest request(url);
    // Qt counts the time without progress, so an answer that keeps arriving can take longer in all
    // than timeoutMs.
    request.setTransferTimeout(call.timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         call.followsRedirects ? QNetworkRequest::SameOriginRedirectPolicy
                                               : QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (call.token) {
        request.setRawHeader("Authorization", "Bearer " + call.token->toUtf8());
    }
    return request;
}

QNetworkReply* start(QNetworkAccessManager& session, QNetworkRequest request, const RestClient::Request& call)
{
    const QByteArray verb = RestClient::verb(call.method);
    QByteArray bytes;
    if (call.body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        bytes = QJsonDocument(*call.body).toJson(QJsonDocument::Compact);
    }
    // This branch hands Qt a byte array, which it can rewind and send again; POST and PATCH fall
    // through to the one-shot stream.
    if (RestClient::isIdempotent(call.method)) {
        return call.body ? session.sendCustomRequest(request, verb, bytes)
                         : session.sendCustomRequest(request, verb);
    }
    // A sequential device has no size to offer, so Qt needs the length stated when it may not
    // buffer the body. Buffering would give it a copy it could rewind, which defeats OneShotBody.
    // Without a body the length is 0.
    request.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* body = new OneShotBody(std::move(bytes));
    QNetworkReply* reply = session.sendCustomRequest(request, verb, body);
    // Qt reads from the device while sending and does not own it; as the reply's child it lives as
    // long as the reply.
    body->setParent(reply);
    return reply;
}

// Transport failures are Qt's connection and proxy errors (codes below 200); the content,
// protocol and server error codes only restate the HTTP status, which is judged instead.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // For example TimeoutError (4) is a transport failure, while ContentNotFoundError (203), which
    // Qt sets for a 404, is not.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

Result<QByteArray, RestError> judge(QNetworkReply& reply, BoundedReplyBody& body)
{
    // Comes first, so an answer over the bound is named as such even when the reply also carries
    // an error.
    if (body.overflowed()) {
        return makeError(RestError::answerTooLarge(body.maxBytes()));
    }
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // ContentReSendError is 205, past the limit of isTransportFailure(), so it needs its own test.
    if (reply.error() == QNetworkReply::ContentReSendError) {
        return makeError(RestError::transport(
            reply.error(), QStringLiteral("the connection closed before the answer; a request that "
                                          "acts is never sent twice")));
    }
    if (isTransportFailure(reply.error()) || (!status.isValid() && reply.error() != QNetworkReply::NoError)) {
        return makeError(RestError::transport(reply.error(), reply.errorString()));
    }
    const QByteArray bytes = body.finish();
    if (body.overflowed()) {
        return makeError(RestError::answerTooLarge(body.maxBytes()));
    }
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        return makeError(RestError::httpError(status.toInt(), bytes));
    }
    return bytes;
}

// The coroutines hold their own copy of the session pointer, never the client.
QCoro::Task<Result<QByteArray, RestError>> exchange(QPointer<QNetworkAccessManager> network,
                                                    RestClient::Request call,
                                                    RestClient::RefusedTokenHandler onRefusedToken)
{
    // The address, the body and the session are checked before anything is sent, so these failures
    // cost no request and skip the log and the handler below.
    const auto url = parseAddress(call.address, call.token.has_value());
    if (!url) {
        co_return makeError(url.error());
    }
    if (call.body && hasNonFiniteNumber(*call.body)) {
        co_return makeError(RestError::encodingFailed(QStringLiteral("a number that JSON cannot hold")));
    }
    if (!network) {
        co_return makeError(RestError::transport(QNetworkReply::UnknownNetworkError,
                                                 QStringLiteral("the HTTP session has ended")));
    }
    NetworkReplyPointer reply(start(*network, makeRequest(*url, call), call));
    BoundedReplyBody body(*reply, call.maxAnswerBytes);
    co_await reply.get();
    auto result = judge(*reply, body);
    if (!result) {
        // The query is left out of the log and summary() leaves out the answer's text, as either
        // may hold user data.
        qCInfo(lcRest).noquote() << RestClient::verb(call.method)
                                 << url->adjusted(QUrl::RemoveQuery).toString()
                                 << "failed:" << result.error().summary();
    }
    // Only a 401 to a request that carried a non-empty token counts as a refused token; a 403, or
    // a 401 without a token, is just an error. The handler runs before the caller sees the result,
    // and this request is not sent again.
    if (!result && result.error().kind == RestError::Kind::httpError && result.error().status == 401 &&
        call.token && !call.token->isEmpty() && onRefusedToken) {
        onRefusedToken(*call.token);
    }
    co_return result;
}

QCoro::Task<Result<QByteArray, RestError>>
exchangeWithTokenSource(QPointer<QNetworkAccessManager> network, AccessTokenProvider getToken,
                        RestClient::Request call, RestClient::RefusedTokenHandler onRefusedToken)
{
    // The session may end during this wait; exchange() tests the pointer afterwards.
    const std::optional<QString> token = co_await getToken();
    if (!token) {
        co_return makeError(RestError::userAuthenticationRequired());
    }
    call.token = *token;
    auto result = co_await exchange(network, std::move(call), std::move(onRefusedToken));
    // By now exchange() has told the handler of a 401, so only the caller's view changes:
    // httpError 403 with text becomes badServerResponse 403. Other kinds pass unchanged.
    if (!result && result.error().kind == RestError::Kind::httpError) {
        co_return makeError(RestError::badServerResponse(result.error().status));
    }
    co_return result;
}

} // namespace

RestClient::RestClient(QNetworkAccessManager& network, QString baseURL, StorageTransfer* storage,
                       RefusedTokenHandler onRefusedToken)
    : m_network(&network), m_baseURL(std::move(baseURL)), m_storage(storage),
      m_onRefusedToken(std::move(onRefusedToken))
{}

QString RestClient::collectionAddress(const QString& fixedPath) const
{
    // No slash is added: a base ending in /v1 and the path /items give /v1/items.
    return m_baseURL + fixedPath;
}

Result<QString, RestError> RestClient::itemAddress(const QString& collection, const QString& identifier,
                                                   const QString& suffix)
{
    if (identifier.isEmpty() || isDotSegment(identifier)) {
        return makeError(
            RestError::badURL(QStringLiteral("an empty or dot-segment identifier names no item")));
    }
    // The identifier stays one segment: with collection /items and suffix /enable, a/b gives
    // /items/a%2Fb/enable.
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

bool RestClient::isIdempotent(Method method)
{
    return method != Method::post && method != Method::patch;
}

QCoro::Task<Result<QByteArray, RestError>>
RestClient::send(Method method, QString address, std::optional<QJsonObject> body, QString token) const
{
    // The token is set here even when empty, so the header is sent and the address must be one
    // that a token may travel to.
    Request call{
        .method = method, .address = std::move(address), .body = std::move(body), .token = std::move(token)};
    return exchange(m_network, std::move(call), m_onRefusedToken);
}

QCoro::Task<Result<QByteArray, RestError>> RestClient::send(Request request) const
{
    return exchange(m_network, std::move(request), m_onRefusedToken);
}

QCoro::Task<Result<QByteArray, RestError>>
RestClient::sendWithTokenSource(AccessTokenProvider getToken, Method method, QString address,
                                std::optional<QJsonObject> body) const
{
    // No token yet: exchangeWithTokenSource() fills it in once the source has answered.
    Request call{.method = method, .address = std::move(address), .body = std::move(body)};
    return exchangeWithTokenSource(m_network, std::move(getToken), std::move(call), m_onRefusedToken);
}

#include "Services/Usage/UsageRequest.h"

#include "Core/BearerEndpoint.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace {

QString strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

struct DeleteLater
{
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

bool UsageRequest::isTrustedEndpoint(const QUrl& url)
{
    return BearerEndpoint::isTrusted(url);
}

QCoro::Task<Result<QByteArray, UsageDailyAPIError>> UsageRequest::get(QNetworkAccessManager& network,
                                                                      QUrl url, QString token)
{
    if (!isTrustedEndpoint(url)) {
        co_return makeError(UsageDailyAPIError::networkError(
            QStringLiteral("refused to send credentials to a non-https, non-local address")));
    }
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    std::unique_ptr<QNetworkReply, DeleteLater> reply(network.get(request));
    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        co_return makeError(UsageDailyAPIError::networkError(reply->errorString()));
    }
    const QByteArray body = reply->readAll();
    const int code = status.toInt();
    if (code < 200 || code > 299) {
        co_return makeError(UsageDailyAPIError::httpError(code, strictUtf8(body)));
    }
    if (reply->error() != QNetworkReply::NoError) {
        co_return makeError(UsageDailyAPIError::networkError(reply->errorString()));
    }
    co_return body;
}

#include "Services/Auth/HttpExchange.h"

#include "Services/Network/BoundedReplyBody.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

QCoro::Task<HttpExchange::Answer> HttpExchange::send(QNetworkAccessManager& network, QNetworkRequest request,
                                                     QByteArray verb, QByteArray body, qint64 maxAnswerBytes)
{
    request.setTransferTimeout(int(kTimeout.count()));
    // The reply belongs to the manager; when the manager goes away first, so does the reply.
    QPointer<QNetworkReply> reply = network.sendCustomRequest(request, verb, body);
    if (!reply) {
        co_return Answer{std::nullopt, {}, QStringLiteral("the request could not be made")};
    }
    // Dropped after its reply may have gone with the manager: it then only drops its connections.
    BoundedReplyBody answerBody(*reply, maxAnswerBytes);
    if (!reply->isFinished()) {
        co_await qCoro(reply.data()).waitForFinished();
    }
    if (!reply) {
        co_return Answer{std::nullopt, {}, QStringLiteral("the request was abandoned")};
    }
    reply->deleteLater();
    QByteArray bytes = answerBody.finish();
    if (answerBody.overflowed()) {
        co_return Answer{std::nullopt,
                         {},
                         QStringLiteral("the answer was longer than %1 bytes").arg(maxAnswerBytes),
                         true};
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        co_return Answer{std::nullopt, {}, reply->errorString()};
    }
    co_return Answer{status.toInt(), std::move(bytes), {}};
}

/*
 * Turns Qt's asynchronous network calls into blocking ones: send waits in a nested event loop,
 * then copies status, body and headers into a plain Reply, so nothing in the result depends on the
 * QNetworkReply. Failures are reported in that Reply, with status 0 when no HTTP response came.
 */
#include "TestHttpClient.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrlQuery>

#include <memory>

namespace {

constexpr int kReplyCeilingMs = 15000;

} // namespace

QJsonObject TestHttpClient::Reply::json() const
{
    return QJsonDocument::fromJson(body).object();
}

TestHttpClient::Reply TestHttpClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                                           const Headers& headers, int transferTimeoutMs)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    auto* buffer = new QBuffer;
    buffer->setData(body);
    std::unique_ptr<QNetworkReply> reply(m_manager.sendCustomRequest(request, method, buffer));
    // The request reads its body from the buffer while it runs, so the reply takes ownership and
    // both go together.
    buffer->setParent(reply.get());

    Reply result;
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // Checking isFinished first covers a reply that ended before the spy was attached.
    result.finished = reply->isFinished() || finished.wait(kReplyCeilingMs);
    result.error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->isOpen() ? reply->readAll() : QByteArray();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        result.headers.insert(name.toLower(), value);
    }
    return result;
}

TestHttpClient::Reply TestHttpClient::postForm(const QUrl& url, const QList<QPair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) {
            body += '&';
        }
        // Only values are encoded ("a&b" becomes "a%26b"); names must be plain.
        body += name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
    }
    return send("POST", url, body, {{"Content-Type", "application/x-www-form-urlencoded"}});
}

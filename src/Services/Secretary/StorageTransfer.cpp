/*
 * Sends one PUT over the caller's session and turns the reply into an Answer or an error.
 * putFile() and putBytes() differ in where the body comes from and in the headers; both start the
 * request and pass the reply to finish(), which owns it from then on, waits for it and sorts the
 * outcome. An HTTP refusal is an Answer with its status, while a broken exchange is a network
 * error.
 */
#include "Services/Secretary/StorageTransfer.h"

#include "Services/Network/BoundedReplyBody.h"
#include "Services/Network/NetworkReplyPointer.h"
#include "Services/Secretary/StorageAddress.h"

#include <QFile>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroNetworkReply>

#include <memory>

namespace {

QNetworkRequest storageRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(StorageTransfer::kTimeoutMs);
    // With the manual policy Qt does not follow a 3xx; it comes back as an ordinary answer with
    // that status.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

SecretaryError noSession()
{
    return SecretaryError::of(SecretaryError::Kind::network, QStringLiteral("the HTTP session has ended"));
}

// Qt's own error text carries the whole address, signature included, so it is not used.
QString transportDetail(QNetworkReply& reply, const QUrl& url)
{
    // valueToKey() returns null for a value the enum does not name, which is why a fallback word
    // is needed below.
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error());
    return QStringLiteral("%1 (PUT %2)")
        .arg(QString::fromLatin1(name ? name : "error"), StorageAddress::forLog(url));
}

constexpr qint64 kMaxAnswerBytes = 64 * 1024;

QCoro::Task<Result<StorageTransfer::Answer, SecretaryError>> finish(QNetworkReply* started, QUrl url,
                                                                    StorageTransfer::Progress onSent)
{
    NetworkReplyPointer reply(started);
    if (onSent) {
        // The reply is also the context object, so the connection ends together with it.
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(),
                         [onSent](qint64 sent, qint64) { onSent(sent); });
    }
    // The body of a storage answer is unused (empty, or a short XML refusal); it is still read, as
    // Qt would otherwise keep all of it in memory, and only up to a small bound.
    BoundedReplyBody body(*reply, kMaxAnswerBytes);
    co_await reply.get();
    (void)body.finish();
    if (body.overflowed()) {
        co_return makeError(
            SecretaryError::of(SecretaryError::Kind::network,
                               QStringLiteral("the storage answer was longer than %1 bytes from %2")
                                   .arg(kMaxAnswerBytes)
                                   .arg(StorageAddress::forLog(url))));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status together with an error means that no HTTP answer arrived, as with a refused
    // connection.
    if (!status.isValid() && reply->error() != QNetworkReply::NoError) {
        co_return makeError(SecretaryError::of(SecretaryError::Kind::network, transportDetail(*reply, url)));
    }
    // Qt numbers connection and proxy errors below ContentAccessDenied (201) and errors made from
    // HTTP statuses from there up. A connection closed early (2) therefore fails even if a status
    // had come in, while a 404 (203) goes on and is returned as status 404.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied) {
        co_return makeError(SecretaryError::of(SecretaryError::Kind::network, transportDetail(*reply, url)));
    }
    StorageTransfer::Answer answer;
    answer.status = status.isValid() ? status.toInt() : 0;
    if (reply->hasRawHeader("ETag")) {
        answer.etag = reply->rawHeader("ETag");
    }
    co_return answer;
}

} // namespace

QCoro::Task<Result<StorageTransfer::Answer, SecretaryError>>
StorageTransfer::putFile(QNetworkAccessManager* session, QUrl url, QString contentType, QString path,
                         Progress onSent)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        // A file that cannot be opened is reported with its own kind, before any request is made,
        // so it can be told from a network failure.
        co_return makeError(SecretaryError::of(SecretaryError::Kind::file, file->errorString()));
    }
    QNetworkRequest request = storageRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType.toUtf8());
    if (!session) {
        co_return makeError(noSession());
    }
    QNetworkReply* reply = session->put(request, file.get());
    // Qt reads the device while the upload runs and does not take ownership of it. As a child of
    // the reply the file lives as long as the reply does; release() comes first so that it has one
    // owner.
    file.release()->setParent(reply);
    co_return co_await finish(reply, std::move(url), std::move(onSent));
}

QCoro::Task<Result<StorageTransfer::Answer, SecretaryError>>
StorageTransfer::putBytes(QNetworkAccessManager* session, QUrl url, QByteArray bytes, Progress onSent)
{
    if (!session) {
        co_return makeError(noSession());
    }
    QNetworkReply* reply = session->put(storageRequest(url), bytes);
    // The request holds its own reference to the shared bytes; this drops the coroutine's, which
    // would otherwise last through the whole wait.
    bytes.clear();
    co_return co_await finish(reply, std::move(url), std::move(onSent));
}

#include "Services/Support/SupportAttachmentUpload.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroNetworkReply>

#include <memory>

namespace {

struct ReplyDeleter
{
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

std::optional<QUrl> SupportAttachmentUpload::target(const QString& text, bool apiIsLocal)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    if (url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && apiIsLocal)) {
        return url;
    }
    return std::nullopt;
}

QCoro::Task<int> SupportAttachmentUpload::put(QNetworkAccessManager& network, QUrl url, QString contentType,
                                              QString path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        co_return -1;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType.toUtf8());
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network.put(request, file.get()));
    file.release()->setParent(reply.get());
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    co_return status.isValid() ? status.toInt() : -1;
}

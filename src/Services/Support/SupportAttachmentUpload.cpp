#include "Services/Support/SupportAttachmentUpload.h"

#include "Services/Network/StorageTransfer.h"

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

QCoro::Task<int> SupportAttachmentUpload::put(StorageTransfer& storage, QUrl url, QString contentType,
                                              QString path)
{
    const auto answer =
        co_await storage.putFile(std::move(url), {path, contentType.toUtf8(), 0, std::nullopt});
    co_return answer ? answer->status : -1;
}

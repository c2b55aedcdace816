/*
 * Decides whether an address text may be used, from its scheme, its host and, for plain http, the
 * API base; a refusal is an empty optional.
 */
#include "Services/Secretary/StorageAddress.h"

#include "Services/Network/StorageTransfer.h"

#include <QHostAddress>

namespace {

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    // QHostAddress does no name lookup: a host that is not an IP literal gives a null address,
    // which is not loopback, hence the separate test for "localhost".
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool isLocal(const QString& apiBaseURL)
{
    const QUrl base(apiBaseURL, QUrl::StrictMode);
    return base.isValid() && isLoopback(base);
}

} // namespace

std::optional<QUrl> StorageAddress::parse(const QString& text, const QString& apiBaseURL)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    if (url.scheme() == QLatin1String("https")) {
        return url;
    }
    if (url.scheme() == QLatin1String("http") && isLocal(apiBaseURL)) {
        return url;
    }
    return std::nullopt;
}

QString StorageAddress::forLog(const QUrl& url)
{
    return StorageTransfer::addressForLog(url);
}

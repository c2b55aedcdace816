#include "Services/Secretary/StorageAddress.h"

#include "Core/AppEnvironment.h"

#include <QHostAddress>

namespace {

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool apiBaseIsLocal()
{
    static const bool local = [] {
        const QUrl base(AppEnvironment::apiBaseURL(), QUrl::StrictMode);
        return base.isValid() && isLoopback(base);
    }();
    return local;
}

} // namespace

std::optional<QUrl> StorageAddress::parse(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    if (url.scheme() == QLatin1String("https")) {
        return url;
    }
    if (url.scheme() == QLatin1String("http") && apiBaseIsLocal()) {
        return url;
    }
    return std::nullopt;
}

QString StorageAddress::forLog(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

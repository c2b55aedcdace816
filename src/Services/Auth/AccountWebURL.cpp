/*
 * Parses the text strictly and yields nothing for malformed, relative or hostless input, or for
 * other schemes such as "ftp".
 */
#include "Services/Auth/AccountWebURL.h"

std::optional<QUrl> accountWebURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !web || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

/*
 * Judges an address by scheme first and by host only for http and ws; an invalid or hostless one
 * is refused before either.
 */
#include "Core/BearerEndpoint.h"

#include <QHostAddress>

bool BearerEndpoint::isTrusted(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) {
        return true;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("ws")) {
        return false;
    }
    return isOnThisMachine(url);
}

bool BearerEndpoint::isOnThisMachine(const QUrl& url)
{
    const QString host = url.host();
    // A name other than localhost parses to a null address, which is not loopback; no DNS lookup
    // happens.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

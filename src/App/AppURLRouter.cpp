#include "App/AppURLRouter.h"

#include "Core/NotificationCenter.h"

AppURLRouter::AppURLRouter(NotificationCenter& center) : m_center(center) {}

void AppURLRouter::route(const QUrl& url)
{
    if (url.host(QUrl::FullyDecoded) == QLatin1String("m")) {
        const QStringList components = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
        // The path starts with "/", so the first piece is empty and the token is the second.
        const QString token = components.size() > 1 ? components.at(1) : QString();
        if (!token.isEmpty()) {
            m_pendingSharedToken = token;
            m_center.post(QLatin1String(NotificationCenter::openSharedMeeting), token);
            return;
        }
    }
    m_center.post(QLatin1String(NotificationCenter::oauthCallback), url);
}

std::optional<QString> AppURLRouter::takePendingSharedToken()
{
    return std::exchange(m_pendingSharedToken, std::nullopt);
}

#include "App/AppURLRouter.h"

#include "Core/NotificationCenter.h"

namespace {

// The host of a URL with an authority as its text writes it, percent-decoded.
QString writtenHost(const QString& written, const QUrl& url)
{
    const QString prefix = url.scheme() + QStringLiteral("://");
    if (!written.startsWith(prefix, Qt::CaseInsensitive)) {
        return {};
    }
    QStringView authority = QStringView(written).sliced(prefix.size());
    qsizetype end = 0;
    while (end < authority.size() && !QStringView(u"/?#").contains(authority.at(end))) {
        ++end;
    }
    authority = authority.first(end);
    authority = authority.sliced(authority.lastIndexOf(u'@') + 1);
    if (const qsizetype port = authority.lastIndexOf(u':'); port >= 0 && !authority.endsWith(u']')) {
        authority = authority.first(port);
    }
    return QUrl::fromPercentEncoding(authority.toUtf8());
}

} // namespace

AppURLRouter::AppURLRouter(NotificationCenter& center) : m_center(center) {}

void AppURLRouter::route(const QString& written)
{
    const QUrl url(written, QUrl::StrictMode);
    if (url.host(QUrl::FullyDecoded) == QLatin1String("m") &&
        writtenHost(written, url) == QLatin1String("m")) {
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

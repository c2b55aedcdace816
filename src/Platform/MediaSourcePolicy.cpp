/*
 * Decides whether a media URL may be opened, refusing whatever matches neither accepted form.
 */
#include "Platform/MediaSourcePolicy.h"

#include <QDir>
#include <QFileInfo>

MediaSourcePolicy::MediaSourcePolicy(QString cacheFolder) : m_cacheFolder(std::move(cacheFolder)) {}

bool MediaSourcePolicy::allows(const QUrl& url) const
{
    if (!url.isValid()) {
        return false;
    }
    if (url.scheme() == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    if (!url.isLocalFile() || m_cacheFolder.isEmpty()) {
        return false;
    }
    // Both paths are resolved, so links and ".." can't disguise a location; a path that doesn't
    // exist resolves to empty and is refused.
    const QString folder = QFileInfo(m_cacheFolder).canonicalFilePath();
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty()) {
        return false;
    }
    // The slash keeps siblings out: "/a/cache" must not admit "/a/cache2/x".
    return file.startsWith(folder + QLatin1Char('/'));
}

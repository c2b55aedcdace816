/*
 * Records a URL that passes the scheme check, then answers the preset verdict.
 */
#include "Platform/Fake/FakeUrlOpener.h"

bool FakeUrlOpener::open(const QUrl& url, const QStringList& allowedSchemes)
{
    if (!isAllowed(url, allowedSchemes)) {
        return false;
    }
    m_openedUrls.append(url);
    return m_desktopAccepts;
}

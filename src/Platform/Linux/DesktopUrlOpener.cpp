#include "Platform/Linux/DesktopUrlOpener.h"

#include "Core/Base/LogCategory.h"

#include <QDesktopServices>

KESTRO_LOGGING_CATEGORY(lcUrlOpener, "UrlOpener")

bool DesktopUrlOpener::open(const QUrl& url, const QStringList& allowedSchemes)
{
    // Only scheme and host are logged: paths and queries may carry codes or personal data.
    if (!isAllowed(url, allowedSchemes)) {
        qCWarning(lcUrlOpener) << "Refused to open a URL of scheme" << url.scheme();
        return false;
    }
    const bool accepted = QDesktopServices::openUrl(url);
    if (!accepted) {
        qCWarning(lcUrlOpener) << "The desktop did not open" << url.scheme() << url.host();
        return false;
    }
    qCInfo(lcUrlOpener) << "Opened" << url.scheme() << url.host();
    return true;
}

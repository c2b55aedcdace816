#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Opens a URL in the user's default handler (browser, file manager). Every call names the
// schemes the caller accepts; a URL of any other scheme, or an invalid one, is refused before
// anything is launched. Returns whether the desktop accepted the request.
class UrlOpener : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool open(const QUrl& url, const QStringList& allowedSchemes) = 0;

protected:
    static bool isAllowed(const QUrl& url, const QStringList& allowedSchemes)
    {
        return url.isValid() && !url.scheme().isEmpty()
               && allowedSchemes.contains(url.scheme(), Qt::CaseInsensitive);
    }
};

#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Opens a URL in the user's default handler (browser, file manager). Every call names the
// schemes the caller accepts; a URL of any other scheme, or an invalid one, is refused before
// anything is launched. open() returns whether the request was handed to the desktop; the
// desktop's launcher may still fail afterwards (no browser installed, a handler that does not
// start), and openFinished() then says so.
class UrlOpener : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool open(const QUrl& url, const QStringList& allowedSchemes) = 0;

Q_SIGNALS:
    // The launcher's verdict on a URL that open() handed over: false when it could not open it.
    // At most once per accepted call, always after open() has returned, on the main thread.
    void openFinished(const QUrl& url, bool opened);

protected:
    static bool isAllowed(const QUrl& url, const QStringList& allowedSchemes)
    {
        return url.isValid() && !url.scheme().isEmpty() &&
               allowedSchemes.contains(url.scheme(), Qt::CaseInsensitive);
    }
};

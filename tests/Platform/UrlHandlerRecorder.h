#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's handler of a URL scheme (see QDesktopServices::setUrlHandler).
class UrlHandlerRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> received;

public Q_SLOTS:
    void handle(const QUrl& url) { received.append(url); }
};

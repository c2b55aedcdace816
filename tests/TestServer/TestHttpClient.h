#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QUrl>

// Blocking HTTP round trips for tests: each call runs the event loop until the reply is
// finished (with a generous ceiling), so the in-process test server can answer meanwhile.
class TestHttpClient
{
public:
    struct Reply
    {
        bool finished = false;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;
        QByteArray body;
        QMap<QByteArray, QByteArray> headers; // lower-case names

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        QJsonObject json() const;
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    Reply send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
               const Headers& headers = {}, int transferTimeoutMs = 0);
    Reply get(const QUrl& url, const Headers& headers = {}) { return send("GET", url, {}, headers); }
    Reply postForm(const QUrl& url, const QList<QPair<QString, QString>>& fields);

private:
    QNetworkAccessManager m_manager;
};

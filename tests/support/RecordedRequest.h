#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrlQuery>

#include <optional>

// One request as the test peer received it. Header names are lower-case, so lookups do not
// depend on how the client spelled them; repeated headers are joined with ", ".
struct RecordedRequest
{
    QByteArray method;
    QString path;
    // The path as it came over the wire, percent-encoding kept (an encoded "/" stays "%2F").
    QString encodedPath;
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    // The body as a JSON object, or nothing when it is not one.
    std::optional<QJsonObject> jsonObject() const;
    // The body as an application/x-www-form-urlencoded form ("+" is a space).
    QMap<QString, QString> form() const;

    // The request line and header fields of a request head (the text before the empty line),
    // or nothing when it is not one. The body is left empty.
    static std::optional<RecordedRequest> parseHead(const QByteArray& head);
};

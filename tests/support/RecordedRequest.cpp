/*
 * Turns the raw bytes of an HTTP request into fields a test can compare. parseHead() fills
 * everything but the body, which must be set before jsonObject() or form() has something to read;
 * both parse it anew on each call.
 */
#include "RecordedRequest.h"

#include <QJsonDocument>
#include <QList>
#include <QUrl>

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    return headers.value(name.toLower());
}

std::optional<QJsonObject> RecordedRequest::jsonObject() const
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

QMap<QString, QString> RecordedRequest::form() const
{
    QMap<QString, QString> fields;
    // For example "a=1&b&c=x%2By+z" gives a = "1", b = "" and c = "x+y z". A name that comes twice
    // keeps its last value.
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty()) {
            continue;
        }
        const qsizetype separator = pair.indexOf('=');
        const QByteArray name = separator < 0 ? pair : pair.left(separator);
        const QByteArray value = separator < 0 ? QByteArray() : pair.mid(separator + 1);
        // "+" becomes a space before the percent-decoding, so that an encoded "%2B" survives as a
        // real plus.
        auto decode = [](QByteArray text) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
        };
        fields.insert(decode(name), decode(value));
    }
    return fields;
}

std::optional<RecordedRequest> RecordedRequest::parseHead(const QByteArray& head)
{
    QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.takeFirst().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/")) {
        return std::nullopt;
    }
    const QUrl target = QUrl::fromEncoded(requestLine.at(1));
    RecordedRequest request;
    request.method = requestLine.at(0);
    request.path = target.path();
    request.encodedPath = target.path(QUrl::FullyEncoded);
    request.query = QUrlQuery(target);
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        // One line without a name before a colon rejects the whole head. That includes an empty
        // line, so the head must come without its closing line break.
        if (colon <= 0) {
            return std::nullopt;
        }
        QByteArray& stored = request.headers[line.left(colon).trimmed().toLower()];
        const QByteArray value = line.mid(colon + 1).trimmed();
        stored = stored.isEmpty() ? value : stored + ", " + value;
    }
    return request;
}

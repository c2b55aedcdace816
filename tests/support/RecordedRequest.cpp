#include "RecordedRequest.h"

#include <QJsonDocument>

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
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty()) {
            continue;
        }
        const qsizetype separator = pair.indexOf('=');
        const QByteArray name = separator < 0 ? pair : pair.left(separator);
        const QByteArray value = separator < 0 ? QByteArray() : pair.mid(separator + 1);
        auto decode = [](QByteArray text) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
        };
        fields.insert(decode(name), decode(value));
    }
    return fields;
}

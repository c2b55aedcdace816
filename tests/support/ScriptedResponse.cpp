/*
 * Builds the canned answers of a test peer as plain values. The factories that carry a body end in
 * raw(), which fills status, body and content type and leaves the other fields at their defaults.
 * withDelay() and withHeader() change a copy, so calls chain and one response can serve as the
 * base of several variants.
 */
#include "ScriptedResponse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray compactJson(const QJsonValue& value)
{
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    }
    // Scalars have no QJsonDocument form; wrapping them in an array and cutting the brackets
    // gives their exact JSON text.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Compact output has just one bracket on each side: [true] is 6 bytes, and the 4 bytes from
    // index 1 are true.
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

ScriptedResponse ScriptedResponse::json(int status, const QJsonValue& body)
{
    return raw(status, compactJson(body));
}

ScriptedResponse ScriptedResponse::raw(int status, const QByteArray& body, const QByteArray& contentType)
{
    ScriptedResponse response;
    response.status = status;
    response.body = body;
    response.contentType = contentType;
    return response;
}

ScriptedResponse ScriptedResponse::malformedJson(int status)
{
    // The text ends inside a string with both objects still open, while the content type stays
    // raw()'s JSON default.
    return raw(status, R"({"data": {"name": "unterminated)");
}

ScriptedResponse ScriptedResponse::redirect(const QByteArray& location)
{
    // The empty content type is passed explicitly, since leaving it out would select raw()'s JSON
    // default.
    return raw(302, {}, {}).withHeader("Location", location);
}

ScriptedResponse ScriptedResponse::dropped()
{
    ScriptedResponse response;
    response.dropConnection = true;
    return response;
}

ScriptedResponse ScriptedResponse::cutOff(int status, const QByteArray& body, qsizetype sentBytes)
{
    ScriptedResponse response = raw(status, body, "application/octet-stream");
    response.bodyBytesSent = sentBytes;
    return response;
}

ScriptedResponse ScriptedResponse::withDelay(int milliseconds) const
{
    ScriptedResponse copy = *this;
    copy.delayMs = milliseconds;
    return copy;
}

ScriptedResponse ScriptedResponse::withHeader(const QByteArray& name, const QByteArray& value) const
{
    ScriptedResponse copy = *this;
    copy.headers.append({name, value});
    return copy;
}

/*
 * Builds the text frames the transcription client sends and turns the server's frames into events,
 * keeping no state between calls. Outgoing frames are filled-in templates or come from
 * ServerSocket's base64 helper, not from a serialized object. Incoming frames pass through one
 * parser, whose empty result tells the caller that there is nothing to act on.
 */
#include "Services/Recording/TranscribeProtocol.h"

#include "Services/Network/ServerSocket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A JSON string literal, quotes and escapes included.
QString jsonString(const QString& value)
{
    // A JSON document needs an array or object at its top, so the string travels in a one-element
    // array whose brackets are then cut off: ["auto"] is 8 bytes, and mid(1, 6) leaves "auto" with
    // its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString TranscribeProtocol::startSession(const QString& language)
{
    // A QJsonObject sorts its keys and would put "language" before "type"; the template keeps the
    // order. The language must go in escaped, or a quote in it would end the literal early.
    return QStringLiteral(R"({"type":"start_session","language":%1})").arg(jsonString(language));
}

QString TranscribeProtocol::audioChunk(const QByteArray& pcm)
{
    return ServerSocket::base64Message(QLatin1StringView("audio_chunk"), pcm);
}

QString TranscribeProtocol::endSession()
{
    return QStringLiteral(R"({"type":"end_session"})");
}

std::optional<TranscribeWebSocketEvent> TranscribeProtocol::parseServerMessage(const QString& text,
                                                                               QString* unknownType)
{
    using Kind = TranscribeWebSocketEvent::Kind;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonValue type = document.object().value(QLatin1String("type"));
    // Text that is not JSON, an array, and an object whose "type" is missing or not a string all
    // end here, with unknownType left untouched.
    if (!document.isObject() || !type.isString()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QString name = type.toString();
    if (name == QLatin1String("session_ready")) {
        return TranscribeWebSocketEvent::of(Kind::SessionReady);
    }
    if (name == QLatin1String("transcript")) {
        const QJsonValue value = object.value(QLatin1String("text"));
        // Trimming only decides whether there is any text; the event carries the text with its
        // spaces as received.
        if (!value.isString() || value.toString().trimmed().isEmpty()) {
            return std::nullopt;
        }
        return TranscribeWebSocketEvent::of(Kind::Transcript, value.toString());
    }
    if (name == QLatin1String("session_complete")) {
        return TranscribeWebSocketEvent::of(Kind::SessionComplete);
    }
    if (name == QLatin1String("error")) {
        const ServerSocketError error = ServerSocketError::fromErrorFrame(object, QStringLiteral("UNKNOWN"),
                                                                          QStringLiteral("Unknown error"));
        return TranscribeWebSocketEvent::serverError(error.code, error.message);
    }
    if (unknownType) {
        *unknownType = name;
    }
    return std::nullopt;
}

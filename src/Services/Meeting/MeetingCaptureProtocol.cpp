/*
 * Builds the JSON text frames for the capture socket and sorts the server's replies into
 * ServerMessage values. No state is kept here, so the order of messages is up to the caller:
 * MeetingLiveSession sends the start once a connection opens, then the chunks, then the end.
 */
#include "Services/Meeting/MeetingCaptureProtocol.h"

#include "Core/Base/LenientJson.h"
#include "Services/Network/ServerSocket.h"

#include <QJsonDocument>
#include <QJsonObject>

QString MeetingCaptureProtocol::captureStart(const QString& channel, const std::optional<QString>& title,
                                             const std::optional<QString>& publicRef)
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("capture_start")},
                        {QStringLiteral("language"), QStringLiteral("auto")},
                        {QStringLiteral("channel"), channel}};
    if (title && !title->isEmpty()) {
        message.insert(QStringLiteral("title"), *title);
    }
    // Only nullopt leaves the key out: a reference that is present but empty is still written,
    // unlike an empty title.
    if (publicRef) {
        message.insert(QStringLiteral("public_ref"), *publicRef);
    }
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

QString MeetingCaptureProtocol::audioChunk(const QByteArray& pcm)
{
    return ServerSocket::base64Message(QLatin1StringView("audio_chunk"), pcm);
}

QString MeetingCaptureProtocol::captureEnd()
{
    return QStringLiteral(R"({"type":"capture_end"})");
}

std::optional<MeetingCaptureProtocol::ServerMessage> MeetingCaptureProtocol::parse(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const auto type = LenientJson::string(object, QLatin1StringView("type"));
    using Type = ServerMessage::Type;
    // A missing type equals none of the names compared here, so such an object falls through to
    // the final nullopt.
    if (type == QLatin1String("capture_ready")) {
        const auto publicRef = LenientJson::string(object, QLatin1StringView("public_ref"));
        // MeetingLiveSession dereferences the value of a Ready message without testing it, so a
        // Ready must not leave here without one.
        if (!publicRef) {
            return std::nullopt;
        }
        return ServerMessage{Type::Ready, publicRef, {}, {}};
    }
    if (type == QLatin1String("transcript_partial")) {
        // A missing text is passed on as an absent value, which lets the session keep its last
        // transcript instead of blanking it.
        return ServerMessage{Type::Partial, LenientJson::string(object, QLatin1StringView("text")), {}, {}};
    }
    if (type == QLatin1String("capture_complete")) {
        return ServerMessage{Type::Complete, std::nullopt, {}, {}};
    }
    if (type == QLatin1String("error")) {
        const ServerSocketError error =
            ServerSocketError::fromErrorFrame(object, QStringLiteral("ERROR"), QString());
        return ServerMessage{Type::Error, std::nullopt, error.code, error.message};
    }
    return std::nullopt;
}

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The messages of the server's live capture socket "/ws/capture": text frames, one JSON object
// each, named by "type".
class MeetingCaptureProtocol
{
public:
    static constexpr auto kPath = "/ws/capture";

    // "capture_start": language "auto", the channel, the title only when not empty, the reference
    // only when present.
    static QString captureStart(const QString& channel, const std::optional<QString>& title,
                                const std::optional<QString>& publicRef);
    // "audio_chunk" with the PCM in standard base64.
    static QString audioChunk(const QByteArray& pcm);
    static QString captureEnd();

    // One message of the server, as far as the client reads it.
    struct ServerMessage
    {
        enum class Type
        {
            Ready,
            Partial,
            Complete,
            Error
        };
        Type type = Type::Ready;
        // Ready: the reference; Partial: the text (absent when the message carried none).
        std::optional<QString> value;
        QString code;
        QString message;
    };

    // Nothing for text that is not a JSON object, an unknown type, or a "capture_ready" without a
    // text reference.
    static std::optional<ServerMessage> parse(const QString& text);
};

#pragma once

#include "Services/Recording/TranscribeWebSocketEvent.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The messages of the /ws/transcribe endpoint: compact JSON text frames with "type" first.
class TranscribeProtocol
{
public:
    static constexpr auto kPath = "/ws/transcribe";

    static QString startSession(const QString& language);
    // The chunk's bytes in standard base64 with padding, on one line.
    static QString audioChunk(const QByteArray& pcm);
    static QString endSession();

    // What a server frame means: an event, nothing (ignored), or, for an object with a "type"
    // nobody knows, that type in `unknownType`.
    static std::optional<TranscribeWebSocketEvent> parseServerMessage(const QString& text,
                                                                      QString* unknownType);
};

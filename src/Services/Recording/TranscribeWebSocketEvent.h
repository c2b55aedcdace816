#pragma once

#include <QString>

// What a transcription socket session reports to its user, always on the main thread.
struct TranscribeWebSocketEvent
{
    enum class Kind
    {
        SessionReady,
        Transcript,
        ServerError,
        StartSessionSendFailed,
        TransportFailed,
        HandshakeComplete,
        SessionComplete
    };

    Kind kind = Kind::SessionReady;
    // The transcript (Transcript) or the failure description (StartSessionSendFailed,
    // TransportFailed).
    QString text;
    // ServerError only.
    QString code;
    QString message;

    static TranscribeWebSocketEvent of(Kind kind, QString text = {})
    {
        return {kind, std::move(text), {}, {}};
    }
    static TranscribeWebSocketEvent serverError(QString code, QString message)
    {
        return {Kind::ServerError, {}, std::move(code), std::move(message)};
    }

    friend bool operator==(const TranscribeWebSocketEvent&, const TranscribeWebSocketEvent&) = default;
};

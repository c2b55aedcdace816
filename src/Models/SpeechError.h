#pragma once

#include <QString>

// What went wrong with a dictation, kept as a kind until it is shown: the overlay picks its card
// by the kind, and text() is the sentence the user reads, in the interface language.
struct SpeechError
{
    enum class Kind
    {
        NoToken,
        MicrophonePermission,
        MicrophoneFailed,
        ConnectFailed,
        ConnectionLost,
        Silence,
        Server,
        // The microphone heard speech and the server returned no text for it.
        Unrecognized,
    };

    Kind kind = Kind::Server;
    // The failure's own words: the device's or the connection's description, or the server's
    // message. The kinds with a fixed sentence have none.
    QString detail;

    QString text() const;

    friend bool operator==(const SpeechError&, const SpeechError&) = default;
};

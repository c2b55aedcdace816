#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What the server assistant answered to an utterance.
struct AssistantReply
{
    enum class Kind
    {
        speak,       // `text` to be spoken, `id` the reply's own id (for "speech_done")
        confirm,     // the question `speech`, confirmation `id`, `expiresIn` seconds
        silent,      // a notice or "stop_listening": nothing to say
        unavailable, // no reply (no connection, time-out, lost) or an error
    };

    static constexpr qint64 kDefaultConfirmSeconds = 30;

    Kind kind = Kind::unavailable;
    QString text;
    QString id;
    QString speech;
    qint64 expiresIn = kDefaultConfirmSeconds;

    // Reads a reply message leniently; none is `unavailable`.
    static AssistantReply from(const std::optional<QJsonObject>& message);

    friend bool operator==(const AssistantReply&, const AssistantReply&) = default;
};

#pragma once

#include <QByteArray>
#include <QString>

// One frame the server's speech endpoint (/ws/speak) sent, read leniently: anything that is not
// one of the four messages, or lacks what its kind needs, is `ignored`.
struct SpeechStreamFrame
{
    enum class Kind
    {
        ignored,
        start, // `sampleRate` in hertz, a JSON number (integer or fraction)
        audio, // `audio`: the decoded chunk of 16-bit little-endian mono samples (may be empty)
        done,
        error, // `code`, "?" when absent or not a text
    };

    Kind kind = Kind::ignored;
    double sampleRate = 0;
    QByteArray audio;
    QString code;

    // A text frame. Audio must be strict standard base64: no line breaks or foreign characters.
    static SpeechStreamFrame read(const QString& text);
};

#pragma once

#include "Core/Base/Result.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// An audio file being written: blocks of mono float samples at the rate it was created with are
// appended in order, close() completes it. What was appended stays readable if the writing ends
// early (a full disk, a crash): the file is written in self-contained pieces.
class AudioFileWriter
{
public:
    virtual ~AudioFileWriter() = default;

    // Appends the block. An error is the system's description (a full disk, a removed drive).
    virtual Result<void, QString> write(const float* samples, qsizetype count) = 0;

    // Writes what is still buffered and completes the file. Safe to call twice; the destructor
    // calls it when nobody did.
    virtual Result<void, QString> close() = 0;
};

// Creates the audio files of a recording: AAC (MPEG-4 audio, .m4a) or 16-bit PCM WAVE, one
// channel. Files are created readable and writable by their owner only.
class AudioFileFactory
{
public:
    enum class Format
    {
        Aac,
        Wav
    };

    virtual ~AudioFileFactory() = default;

    // A writer of a new file at `path` (an existing one is replaced). `bitRate` applies to AAC.
    virtual Result<std::unique_ptr<AudioFileWriter>, QString> create(const QString& path, Format format,
                                                                     int sampleRate, int bitRate) = 0;
};

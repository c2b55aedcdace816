#pragma once

#include "Core/Base/Result.h"
#include "Platform/AudioStreamFormat.h"

#include <QByteArray>
#include <QString>

// A RIFF/WAVE file of 16-bit integer or 32-bit float PCM, as interleaved little-endian frames.
class WavFile
{
public:
    // Samples are seconds to minutes of sound; a larger file, a pipe or a device is refused.
    static constexpr qint64 kMaxBytes = 256 * 1024 * 1024;

    static Result<WavFile, QString> read(const QString& path);
    static Result<WavFile, QString> parse(const QByteArray& bytes);

    // The file's bytes for the given frames (the inverse of parse()).
    static QByteArray encode(const AudioStreamFormat& format, const QByteArray& frames);

    const AudioStreamFormat& format() const { return m_format; }
    const QByteArray& frames() const { return m_frames; }
    qsizetype frameCount() const { return m_frames.size() / m_format.bytesPerFrame(); }

private:
    AudioStreamFormat m_format;
    QByteArray m_frames;
};

/*
 * Converts between WAV bytes and a sample format with raw frames. read() loads a file and passes
 * it to parse(), which walks the RIFF chunks, takes the format from "fmt " and returns at the
 * first "data" chunk. encode() goes the other way, putting a 44-byte header before the frames.
 * Numbers pass through little-endian helpers, so the result does not depend on the host's byte
 * order.
 */
#include "Platform/WavFile.h"

#include "Platform/PrivateFile.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;

quint16 u16(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 u32(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

void appendU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Reads fixed offsets without checking the buffer's end, so the caller must have made sure that
// the whole chunk lies within `bytes`.
Result<AudioStreamFormat, QString> parseFormatChunk(const QByteArray& bytes, qsizetype offset, quint32 size)
{
    if (size < 16) {
        return makeError(QStringLiteral("fmt chunk too short"));
    }
    quint16 tag = u16(bytes, offset);
    // The extensible form keeps the real tag in the first two bytes of its subformat, at offset
    // 24, hence the minimum of 26 bytes. A shorter chunk keeps the extensible tag and is refused
    // below as unsupported.
    if (tag == kFormatExtensible && size >= 26) {
        tag = u16(bytes, offset + 24);
    }
    const quint16 bits = u16(bytes, offset + 14);
    AudioStreamFormat format;
    format.channelCount = u16(bytes, offset + 2);
    format.sampleRate = static_cast<int>(u32(bytes, offset + 4));
    if (tag == kFormatPcm && bits == 16) {
        format.sampleFormat = AudioStreamFormat::SampleFormat::Int16;
    } else if (tag == kFormatFloat && bits == 32) {
        format.sampleFormat = AudioStreamFormat::SampleFormat::Float32;
    } else {
        return makeError(QStringLiteral("unsupported sample format %1/%2 bits").arg(tag).arg(bits));
    }
    if (!format.isUsable()) {
        return makeError(QStringLiteral("no channels or no sample rate"));
    }
    return format;
}

} // namespace

Result<WavFile, QString> WavFile::read(const QString& path)
{
    const auto bytes = PrivateFile::read(path, kMaxBytes, PrivateFile::Links::follow);
    if (!bytes) {
        return makeError(bytes.error().describe());
    }
    return parse(*bytes);
}

Result<WavFile, QString> WavFile::parse(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        return makeError(QStringLiteral("not a RIFF/WAVE file"));
    }
    WavFile wav;
    bool haveFormat = false;
    qsizetype offset = 12;
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const quint32 size = u32(bytes, offset + 4);
        const qsizetype body = offset + 8;
        // Only "data" may claim more than the file holds, as in a recording cut short; its size is
        // clamped below. For other chunks this check keeps the later reads within the buffer.
        if (body + static_cast<qsizetype>(size) > bytes.size() && id != "data") {
            return makeError(QStringLiteral("truncated chunk"));
        }
        if (id == "fmt ") {
            auto format = parseFormatChunk(bytes, body, size);
            if (!format) {
                return makeError(format.error());
            }
            wav.m_format = *format;
            haveFormat = true;
        } else if (id == "data") {
            // The format has to be known first, because the trimming below divides by its frame
            // size.
            if (!haveFormat) {
                return makeError(QStringLiteral("data before fmt"));
            }
            const qsizetype available = qMin<qsizetype>(size, bytes.size() - body);
            // Drops an incomplete last frame: with 4-byte frames, 10 available bytes give 10 - 2 =
            // 8, two whole frames.
            const qsizetype whole = available - available % wav.m_format.bytesPerFrame();
            wav.m_frames = bytes.mid(body, whole);
            return wav;
        }
        // RIFF pads a chunk of odd size with one byte that its size does not count. A 5-byte chunk
        // at offset 12 has its body at 20, so the next header is at 20 + 5 + 1 = 26.
        offset = body + size + (size % 2);
    }
    return makeError(QStringLiteral("no data chunk"));
}

// The frames are appended unchanged, so they must already be laid out as `format` says.
QByteArray WavFile::encode(const AudioStreamFormat& format, const QByteArray& frames)
{
    const bool isFloat = format.sampleFormat == AudioStreamFormat::SampleFormat::Float32;
    QByteArray out;
    out.reserve(44 + frames.size());
    out.append("RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 = 36 header bytes plus the
    // frames.
    appendU32(out, static_cast<quint32>(36 + frames.size()));
    out.append("WAVEfmt ");
    appendU32(out, 16);
    appendU16(out, isFloat ? kFormatFloat : kFormatPcm);
    appendU16(out, static_cast<quint16>(format.channelCount));
    appendU32(out, static_cast<quint32>(format.sampleRate));
    // Bytes per second: 48000 Hz with 4-byte frames gives 192000.
    appendU32(out, static_cast<quint32>(format.sampleRate * format.bytesPerFrame()));
    appendU16(out, static_cast<quint16>(format.bytesPerFrame()));
    appendU16(out, static_cast<quint16>(format.bytesPerSample() * 8));
    out.append("data");
    appendU32(out, static_cast<quint32>(frames.size()));
    out.append(frames);
    return out;
}

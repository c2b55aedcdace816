/*
 * Writes float samples as 16-bit mono PCM behind a 44-byte header. create() makes the file and a
 * header for zero samples; each write() then appends a block and has updateSizes() correct the
 * header. All positions are computed from m_dataBytes, not from where the stream stands.
 */
#include "Platform/FFmpeg/WavFileWriter.h"

#include "Platform/FFmpeg/PrivateFile.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr long kHeaderBytes = 44;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void putLittle32(unsigned char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

void putLittle16(unsigned char* at, quint16 value)
{
    qToLittleEndian(value, at);
}

std::array<unsigned char, kHeaderBytes> header(int sampleRate)
{
    std::array<unsigned char, kHeaderBytes> bytes{};
    std::memcpy(bytes.data(), "RIFF", 4);
    // Counts the bytes after this field: the 44 of the header less the first 8, with no samples
    // yet.
    putLittle32(bytes.data() + 4, 36);
    std::memcpy(bytes.data() + 8, "WAVEfmt ", 8);
    putLittle32(bytes.data() + 16, 16);
    putLittle16(bytes.data() + 20, 1);
    putLittle16(bytes.data() + 22, 1);
    putLittle32(bytes.data() + 24, quint32(sampleRate));
    // Bytes per second, two for each sample: 96,000 at 48,000 Hz.
    putLittle32(bytes.data() + 28, quint32(sampleRate) * 2);
    putLittle16(bytes.data() + 32, 2);
    putLittle16(bytes.data() + 34, 16);
    std::memcpy(bytes.data() + 36, "data", 4);
    putLittle32(bytes.data() + 40, 0);
    return bytes;
}

// Values beyond -1 to 1 are clamped, since a float outside the range of qint16 must not be cast.
// The comparisons are ordered so that NaN ends at 1 as well. 0.5 becomes 16383, the fraction being
// cut off.
qint16 toPcm16(float sample)
{
    const float upper = sample < 1.0f ? sample : 1.0f;
    const float clamped = upper >= -1.0f ? upper : -1.0f;
    return static_cast<qint16>(clamped * 32767.0f);
}

} // namespace

Result<std::unique_ptr<AudioFileWriter>, QString> WavFileWriter::create(const QString& path, int sampleRate)
{
    if (auto created = createPrivateFile(path); !created) {
        return makeError(created.error());
    }
    // "r+" keeps the file just created and allows seeking back to the header, which append mode
    // would not let us rewrite.
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "r+be");
    if (!file) {
        return makeError(systemError());
    }
    const auto bytes = header(sampleRate);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) {
        // Read before fclose(), which may change errno.
        const QString error = systemError();
        std::fclose(file);
        return makeError(error);
    }
    return std::unique_ptr<AudioFileWriter>(new WavFileWriter(file));
}

WavFileWriter::WavFileWriter(std::FILE* file) : m_file(file) {}

WavFileWriter::~WavFileWriter()
{
    close();
}

Result<void, QString> WavFileWriter::write(const float* samples, qsizetype count)
{
    if (!m_file) {
        return makeError(QStringLiteral("file closed"));
    }
    m_scratch.resize(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        m_scratch[std::size_t(i)] = qToLittleEndian(toPcm16(samples[i]));
    }
    // updateSizes() leaves the stream at the header, so the end is sought anew: after 960 bytes of
    // samples that is 1004. m_dataBytes grows only on success, so the next block overwrites a
    // failed one.
    if (std::fseek(m_file, kHeaderBytes + long(m_dataBytes), SEEK_SET) != 0 ||
        std::fwrite(m_scratch.data(), 2, m_scratch.size(), m_file) != m_scratch.size() ||
        std::fflush(m_file) != 0) {
        return makeError(systemError());
    }
    m_dataBytes += quint32(count) * 2;
    return updateSizes();
}

// Rewrites the two sizes at offsets 4 and 40. After 480 samples they are 996 and 960.
Result<void, QString> WavFileWriter::updateSizes()
{
    std::array<unsigned char, 4> riff{};
    std::array<unsigned char, 4> data{};
    putLittle32(riff.data(), 36 + m_dataBytes);
    putLittle32(data.data(), m_dataBytes);
    if (std::fseek(m_file, 4, SEEK_SET) != 0 || std::fwrite(riff.data(), 1, 4, m_file) != 4 ||
        std::fseek(m_file, 40, SEEK_SET) != 0 || std::fwrite(data.data(), 1, 4, m_file) != 4 ||
        std::fflush(m_file) != 0) {
        return makeError(systemError());
    }
    return {};
}

Result<void, QString> WavFileWriter::close()
{
    if (!m_file) {
        return {};
    }
    const bool closed = std::fclose(m_file) == 0;
    // fclose() ends the stream even when it fails, so the pointer is dropped before the result is
    // looked at. Closing again is then harmless, and write() reports a closed file.
    m_file = nullptr;
    if (!closed) {
        return makeError(systemError());
    }
    return {};
}

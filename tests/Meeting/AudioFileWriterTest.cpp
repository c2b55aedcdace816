/*
 * Writes short tones and hand-picked samples through real FFmpeg writers, then reads the files
 * back with MediaProbe to check codec, rate, length, level and permissions. Most tests share one
 * path: the factory creates a writer for a path, blocks of mono floats go in, and the probe
 * decodes the result. Closing comes before probing, except where a file copied from a still open
 * writer is the point.
 */
#include "MediaProbe.h"
#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The rate is fixed at 16000 Hz, so the frequency holds only for files written at that rate.
std::vector<float> tone(std::size_t count, double frequency, float amplitude)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = amplitude * float(std::sin(2.0 * M_PI * frequency * double(i) / 16000.0));
    }
    return samples;
}

// 1600 samples are 100 ms at 16 kHz; the last block may be shorter. A failed ASSERT leaves only
// this helper, so the calling test goes on.
void writeInBlocks(AudioFileWriter& writer, const std::vector<float>& samples)
{
    for (std::size_t start = 0; start < samples.size(); start += 1600) {
        const auto count = std::min<std::size_t>(1600, samples.size() - start);
        ASSERT_TRUE(writer.write(samples.data() + start, qsizetype(count)));
    }
}

// Covers the half-open range [from, to), which must not be empty and must lie within the samples.
double rms(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    return std::sqrt(sum / double(to - from));
}

const auto kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

TEST(AudioFileWriter, AacFileIsSixteenKilohertzMonoAndPrivate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("audio-0.m4a"));
    FFmpegAudioFileFactory factory;
    auto writer = factory.create(path, AudioFileFactory::Format::Aac, 16000, 32000);
    ASSERT_TRUE(writer) << qPrintable(writer.error());
    writeInBlocks(**writer, tone(24000, 440.0, 0.5f));
    ASSERT_TRUE((*writer)->close());
    EXPECT_TRUE((*writer)->close()) << "a second close does nothing";

    const auto probe = MediaProbe::audio(path);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->codec, QStringLiteral("aac"));
    EXPECT_EQ(probe->sampleRate, 16000);
    EXPECT_EQ(probe->channels, 1);
    // Decoded, the file also holds the encoder's priming (1024 samples, 64 ms).
    EXPECT_NEAR(probe->durationSeconds, 1.5 + 0.064, 0.07);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The range leaves out both
    // ends, where priming and padding would lower it.
    EXPECT_NEAR(rms(probe->samples, 4000, 20000), 0.5 / std::sqrt(2.0), 0.05);
    // The mask leaves 0x00FF, the group and other bits. The 0x0700 bits describe the current user
    // and may be set.
    EXPECT_EQ(QFile::permissions(path) & 0x0FFF & ~0x0700, 0);
    EXPECT_EQ(QFile::permissions(path) & 0xF000, kPrivate);
}

TEST(AudioFileWriter, WavFileHoldsTheSamplesAsSixteenBit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mic_raw-0.wav"));
    FFmpegAudioFileFactory factory;
    auto writer = factory.create(path, AudioFileFactory::Format::Wav, 16000, 0);
    ASSERT_TRUE(writer);
    const std::vector<float> samples = {0.5f, -0.5f, 1.0f, -1.0f, 0.0f};
    ASSERT_TRUE((*writer)->write(samples.data(), 5));
    ASSERT_TRUE((*writer)->close());
    // A 44-byte header, then five samples of two bytes each.
    EXPECT_EQ(QFileInfo(path).size(), 44 + 10);
    const auto probe = MediaProbe::audio(path);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->sampleRate, 16000);
    EXPECT_EQ(probe->channels, 1);
    ASSERT_EQ(probe->samples.size(), 5u);
    // 0.5 * 32767 is 16383.5, stored as 16383: the scale is 32767 and the fraction is cut off. The
    // probe's floats are the stored integers over 32768.
    EXPECT_FLOAT_EQ(probe->samples[0], 16383.0f / 32768.0f);
    EXPECT_FLOAT_EQ(probe->samples[3], -32767.0f / 32768.0f);
    EXPECT_EQ(QFile::permissions(path) & 0xF000, kPrivate);
}

// A copy taken while the writers are still open stands for a recording cut short by a full disk
// or a crash: both files play what was written up to about a second before.
TEST(AudioFileWriter, FilesCutShortStayPlayable)
{
    QTemporaryDir dir;
    FFmpegAudioFileFactory factory;
    auto aac =
        factory.create(dir.filePath(QStringLiteral("a.m4a")), AudioFileFactory::Format::Aac, 16000, 32000);
    auto wav = factory.create(dir.filePath(QStringLiteral("a.wav")), AudioFileFactory::Format::Wav, 16000, 0);
    ASSERT_TRUE(aac && wav);
    const auto samples = tone(16000 * 4, 300.0, 0.4f);
    writeInBlocks(**aac, samples);
    writeInBlocks(**wav, samples);
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("a.m4a")), dir.filePath(QStringLiteral("cut.m4a"))));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("a.wav")), dir.filePath(QStringLiteral("cut.wav"))));

    const auto aacProbe = MediaProbe::audio(dir.filePath(QStringLiteral("cut.m4a")));
    ASSERT_TRUE(aacProbe);
    // Of the 4 seconds written, up to 1.5 may still be held back by the open writer; the WAVE copy
    // below must have all 4.
    EXPECT_GE(aacProbe->durationSeconds, 2.5);
    const auto wavProbe = MediaProbe::audio(dir.filePath(QStringLiteral("cut.wav")));
    ASSERT_TRUE(wavProbe);
    EXPECT_DOUBLE_EQ(wavProbe->durationSeconds, 4.0);
}

TEST(AudioFileWriter, AFolderThatDoesNotExistIsAnError)
{
    FFmpegAudioFileFactory factory;
    const auto writer = factory.create(QStringLiteral("/nonexistent/kestro/a.m4a"),
                                       AudioFileFactory::Format::Aac, 16000, 32000);
    ASSERT_FALSE(writer);
    EXPECT_EQ(writer.error(), QStringLiteral("No such file or directory"));
}

/*
 * Checks CaptureBufferProcessor in two ways: its static steps against small tables of worked
 * values, and process() as a whole against a plain reference. The tables cover channel choice,
 * gain, level and output capacity. The reference, plainChunk, runs the same buffers through an
 * AudioFormatConverter of its own, and the results must be exactly equal. Processor and converter
 * both carry state from one buffer to the next, so the two sides agree only when they get the same
 * buffers in the same order.
 */
#include "Services/Recording/CaptureBufferProcessor.h"

#include "AudioSamples.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SampleFormat = AudioStreamFormat::SampleFormat;

// A row for loudestChannel: the frames to offer and the channel it must name. Samples are written
// as floats even for 16-bit rows, and bufferOf converts them, so both formats share one notation.
struct LoudestCase
{
    const char* name;
    SampleFormat sampleFormat;
    int channels;
    std::vector<float> samples; // interleaved; scaled by 32767 for 16-bit cases
    int expected;
};

// The returned buffer only points into storage, which the caller owns and must keep alive and
// unchanged while the buffer is in use. Six samples in two channels, for example, make three
// frames.
AudioInputBuffer bufferOf(const LoudestCase& c, QByteArray& storage)
{
    AudioStreamFormat format{48000, c.channels, c.sampleFormat};
    if (c.sampleFormat == SampleFormat::Float32) {
        storage = AudioSamples::floatFrames(c.samples);
    } else {
        std::vector<qint16> ints;
        for (float s : c.samples) {
            // The cast cuts toward zero, so 0.3 and -0.3 become 9830 and -9830 and a tie stays a
            // tie. NaN and infinity have no 16-bit value, so rows with them must be Float32.
            ints.push_back(qint16(s * 32767));
        }
        storage = AudioSamples::int16Frames(ints);
    }
    return AudioInputBuffer{storage.constData(), qsizetype(c.samples.size()) / c.channels, format};
}

// Returns null after a recorded failure, because a gtest ASSERT cannot be used in a function that
// returns a value; callers assert on the pointer where they need it.
std::unique_ptr<CaptureBufferProcessor> processorFor(const AudioStreamFormat& format)
{
    auto created = CaptureBufferProcessor::create(format);
    EXPECT_TRUE(created.has_value());
    return created ? std::move(*created) : nullptr;
}

} // namespace

TEST(CaptureBufferProcessorTest, PicksTheLoudestChannelAndTheLowerOneOnATie)
{
    // Peaks are compared by magnitude, and a later channel must be strictly louder to win. In the
    // second row channel 0 peaks at 0.2 and channel 1 at 0.5, so the answer is 1; in the NaN row
    // channel 0 counts as 0, so 0.1 wins.
    const std::vector<LoudestCase> cases = {
        {"one channel", SampleFormat::Float32, 1, {0.1f, -0.9f}, 0},
        {"channel 1 louder", SampleFormat::Float32, 2, {0.2f, 0.0f, -0.1f, 0.5f, 0.15f, -0.3f}, 1},
        {"negative peak counts", SampleFormat::Float32, 2, {-0.6f, 0.5f, 0.1f, 0.2f}, 0},
        {"tie keeps channel 0", SampleFormat::Float32, 2, {0.4f, 0.1f, 0.0f, -0.4f}, 0},
        {"third of three", SampleFormat::Float32, 3, {0.1f, 0.2f, 0.0f, 0.0f, 0.0f, 0.7f}, 2},
        {"16-bit channel 1 louder", SampleFormat::Int16, 2, {0.2f, -0.5f, 0.1f, 0.3f}, 1},
        {"16-bit tie", SampleFormat::Int16, 2, {0.3f, 0.0f, 0.0f, 0.3f}, 0},
        {"silence", SampleFormat::Int16, 2, {0.0f, 0.0f, 0.0f, 0.0f}, 0},
        {"fourth of four", SampleFormat::Float32, 4, {0.1f, 0.0f, 0.2f, -0.3f, 0.0f, 0.1f, 0.0f, 0.25f}, 3},
        {"16-bit third of four",
         SampleFormat::Int16,
         4,
         {0.1f, 0.0f, -0.6f, 0.3f, 0.0f, 0.1f, 0.0f, 0.5f},
         2},
        {"a NaN is silence", SampleFormat::Float32, 2, {std::nanf(""), 0.1f, 0.0f, 0.0f}, 1},
        {"infinity is loudest", SampleFormat::Float32, 2, {0.9f, -INFINITY, 0.0f, 0.0f}, 1},
        {"tenth of ten",
         SampleFormat::Float32,
         10,
         {0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.2f},
         9},
        {"tie among ten keeps the lowest",
         SampleFormat::Float32,
         10,
         {0.0f, 0.0f, 0.0f, 0.4f, 0.0f, 0.0f, -0.4f, 0.0f, 0.0f, 0.0f},
         3},
    };
    for (const LoudestCase& c : cases) {
        QByteArray storage;
        EXPECT_EQ(CaptureBufferProcessor::loudestChannel(bufferOf(c, storage)), c.expected) << c.name;
    }
}

// One louder sample decides, wherever it falls in the buffer: in any lane of a block of
// interleaved samples or in the tail after the last whole block.
TEST(CaptureBufferProcessorTest, OneLouderSampleAnywhereMakesItsChannelTheLoudest)
{
    // An odd count, so that the 74 samples of two channels leave 2 over after whole blocks of 4 or
    // of 8.
    constexpr qsizetype kFrames = 37;
    for (const SampleFormat sampleFormat : {SampleFormat::Float32, SampleFormat::Int16}) {
        for (const int channels : {2, 3, 4, 8}) {
            for (qsizetype frame = 0; frame < kFrames; ++frame) {
                for (int channel = 0; channel < channels; ++channel) {
                    std::vector<float> samples(size_t(kFrames * channels), 0.1f);
                    // Mixed signs at one magnitude keep the background a tie, which channel 0
                    // would win; any other answer proves that the single louder sample was seen.
                    for (size_t i = 1; i < samples.size(); i += 2) {
                        samples[i] = -0.1f;
                    }
                    // Negative on purpose: a search for the largest signed value would miss it.
                    samples[size_t(frame * channels + channel)] = -0.5f;
                    const LoudestCase c{"", sampleFormat, channels, samples, channel};
                    QByteArray storage;
                    EXPECT_EQ(CaptureBufferProcessor::loudestChannel(bufferOf(c, storage)), channel)
                        << channels << " channels, frame " << frame
                        << (sampleFormat == SampleFormat::Int16 ? ", 16-bit" : ", float");
                }
            }
        }
    }
}

TEST(CaptureBufferProcessorTest, GainTruncatesTowardZeroAndClamps)
{
    // The gain is 3.75. -3 becomes -11.25 and then -11, where rounding down would give -12. -8738
    // becomes -32767.5 and is cut to -32767, still in range, while -10000 becomes -37500 and is
    // clamped to -32768.
    const std::vector<std::pair<qint16, qint16>> cases = {
        {1000, 3750},  {3, 11},       {-3, -11},      {1, 3},          {-1, -3},         {0, 0},
        {8737, 32763}, {8738, 32767}, {10000, 32767}, {-8738, -32767}, {-10000, -32768}, {-32768, -32768},
    };
    for (const auto& [input, expected] : cases) {
        qint16 sample = input;
        CaptureBufferProcessor::applyDigitalGain(&sample, 1);
        EXPECT_EQ(sample, expected) << input;
    }
}

TEST(CaptureBufferProcessorTest, LevelIsFifteenTimesRmsCappedAtOne)
{
    const std::vector<std::pair<float, float>> cases = {
        {0.0f, 0.0f}, {0.02f, 0.3f}, {0.04f, 0.6f}, {1.0f / 15.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f},
    };
    for (const auto& [rms, expected] : cases) {
        EXPECT_NEAR(CaptureBufferProcessor::levelFromRms(rms), expected, 1e-6) << rms;
    }
}

TEST(CaptureBufferProcessorTest, OutputCapacityIsTheScaledFrameCountPlusOne)
{
    // 8192 * 16000 / 48000 is 2730.67, cut to 2730, plus one. The other rows scale to exactly 160
    // and still get the extra sample, which rounding up alone would not give.
    EXPECT_EQ(CaptureBufferProcessor::outputCapacity(8192, 48000), 2731);
    EXPECT_EQ(CaptureBufferProcessor::outputCapacity(480, 48000), 161);
    EXPECT_EQ(CaptureBufferProcessor::outputCapacity(441, 44100), 161);
    EXPECT_EQ(CaptureBufferProcessor::outputCapacity(160, 16000), 161);
}

// At 16 kHz in and out the converter only changes the sample format, so exact values can be
// followed through: a 16-bit -16384 enters as -0.5 and leaves as -16384 before the gain.
TEST(CaptureBufferProcessorTest, MeasuresBeforeTheGainAndGainsAfter)
{
    const AudioStreamFormat format{16000, 1, SampleFormat::Int16};
    auto processor = processorFor(format);
    ASSERT_TRUE(processor);

    struct Case
    {
        qint16 input;
        qint64 peak;
        qint16 gained;
        float level;
    };
    // -16384 * 3.75 is beyond the range and clamps to -32768, though its peak stays 16384. 15 *
    // 3.75 = 56.25 is cut to 56, with a level of 225 / 32768, about 0.007.
    const std::vector<Case> cases = {
        {-16384, 16384, -32768, 1.0f},
        {15, 15, 56, std::min(1.0f, 15.0f * 15.0f / 32768.0f)},
        {1000, 1000, 3750, 15.0f * 1000.0f / 32768.0f},
    };
    // All cases share one processor, so the repeated buffers also flush the previous value out of
    // the converter; otherwise the 16384 of the first case could show up in the peak of the
    // second.
    for (const Case& c : cases) {
        const QByteArray frames = AudioSamples::int16Frames(std::vector<qint16>(1600, c.input));
        qint64 peak = 0;
        std::vector<qint16> out;
        float level = 0;
        // The first buffers fill the converter's delay line; compare a settled one.
        for (int round = 0; round < 3; ++round) {
            auto chunk = processor->process(AudioInputBuffer{frames.constData(), 1600, format});
            ASSERT_TRUE(chunk.has_value()) << c.input;
            // Two bytes for each mono 16-bit sample.
            EXPECT_EQ(chunk->pcm.size(), chunk->frameCount * 2);
            peak = chunk->peakPreGain;
            out = AudioSamples::int16Samples(chunk->pcm);
            level = chunk->level;
        }
        EXPECT_EQ(peak, c.peak) << c.input;
        EXPECT_EQ(out.back(), c.gained) << c.input;
        EXPECT_NEAR(level, c.level, 1e-3) << c.input;
    }
}

TEST(CaptureBufferProcessorTest, DropsEmptyAndOversizedBuffersButPassesLongMonoFloat)
{
    const AudioStreamFormat stereo{48000, 2, SampleFormat::Float32};
    auto processor = processorFor(stereo);
    ASSERT_TRUE(processor);
    // One frame more than 16384, a length that the comparison with the plain work further down
    // puts through process() in stereo float too.
    const QByteArray big = AudioSamples::sineFloat(stereo, 16385.0 / 48000.0, 440, 0.3f);

    EXPECT_FALSE(processor->process(AudioInputBuffer{big.constData(), 0, stereo}).has_value());
    // An empty buffer is dropped as well, but must not be reported as oversized.
    EXPECT_EQ(processor->lastOversizedFrames(), 0);
    EXPECT_FALSE(processor->process(AudioInputBuffer{big.constData(), 16385, stereo}).has_value());
    EXPECT_EQ(processor->lastOversizedFrames(), 16385);

    const AudioStreamFormat mono{48000, 1, SampleFormat::Float32};
    auto monoProcessor = processorFor(mono);
    // Mono float is not held to the stereo limit. 20000 frames scale to 6666, so the capacity is
    // 6667, and the lower bound of 6000 leaves room for the converter's start-up.
    const QByteArray longMono = AudioSamples::sineFloat(mono, 20000.0 / 48000.0, 440, 0.3f);
    auto chunk = monoProcessor->process(AudioInputBuffer{longMono.constData(), 20000, mono});
    ASSERT_TRUE(chunk.has_value());
    EXPECT_GT(chunk->frameCount, 6000);
    EXPECT_LE(chunk->frameCount, CaptureBufferProcessor::outputCapacity(20000, 48000));
}

namespace {

// The chunk of one buffer worked out step by step the plain way: the loudest channel by comparing
// magnitudes sample after sample, that channel copied out, the converter, then peak, sum of
// squares and gain sample after sample.
struct PlainChunk
{
    std::vector<qint16> pcm;
    float level = 0;
    qint64 peakPreGain = 0;
};

// Works out what process() must return for the buffer. The converter belongs to the caller and
// keeps its state between calls, so it has to be fed each buffer the processor gets, once and in
// the same order.
PlainChunk plainChunk(const AudioInputBuffer& buffer, AudioFormatConverter& converter)
{
    const int channels = buffer.format.channelCount;
    const bool isFloat = buffer.format.sampleFormat == SampleFormat::Float32;
    const auto sampleAt = [&](qsizetype frame, int channel) {
        const qsizetype index = frame * channels + channel;
        // Dividing by 32768 maps -32768 to exactly -1, with 32767 just under 1.
        return isFloat ? buffer.floatSamples()[index] : buffer.int16Samples()[index] * (1.0f / 32768.0f);
    };
    int loudest = 0;
    float loudestPeak = 0;
    for (int channel = 0; channel < channels; ++channel) {
        float peak = 0;
        for (qsizetype frame = 0; frame < buffer.frameCount; ++frame) {
            const float magnitude = std::fabs(sampleAt(frame, channel));
            // A comparison with NaN is false, so a NaN leaves the peak as it was.
            peak = magnitude > peak ? magnitude : peak;
        }
        // Strictly greater, starting from zero: ties go to the lower channel and a silent buffer
        // to channel 0.
        if (peak > loudestPeak) {
            loudest = channel;
            loudestPeak = peak;
        }
    }
    std::vector<float> mono;
    for (qsizetype frame = 0; frame < buffer.frameCount; ++frame) {
        mono.push_back(sampleAt(frame, loudest));
    }
    PlainChunk chunk;
    chunk.pcm.resize(
        size_t(CaptureBufferProcessor::outputCapacity(buffer.frameCount, buffer.format.sampleRate)));
    const int produced =
        converter.convert(mono.data(), int(mono.size()), chunk.pcm.data(), int(chunk.pcm.size()));
    // A negative result from the converter is treated like no output and leaves pcm empty.
    chunk.pcm.resize(size_t(std::max(produced, 0)));
    qint64 squares = 0;
    // Peak and squares must be taken before the sample is overwritten with its gained value.
    // Widening comes first in both: the magnitude of -32768 does not fit 16 bits, and a few
    // full-scale squares of 2^30 would overflow 32.
    for (qint16& sample : chunk.pcm) {
        chunk.peakPreGain = std::max(chunk.peakPreGain, qint64(std::abs(int(sample))));
        squares += qint64(sample) * sample;
        sample = qint16(std::clamp(sample * CaptureBufferProcessor::kInputDigitalGain, -32768.0f, 32767.0f));
    }
    // The integer sum is exact and is rounded to float once. The test compares levels for
    // equality, so another order of rounding could differ in the last bit.
    const auto sum = float(double(squares) / (32768.0 * 32768.0));
    // Without samples this is zero divided by zero and the level means nothing, so the test looks
    // at pcm.empty() first.
    chunk.level = CaptureBufferProcessor::levelFromRms(std::sqrt(sum / float(chunk.pcm.size())));
    return chunk;
}

// Interleaved noise with a louder channel, full-scale and clipping stretches and, for floats, a NaN
// and a negative zero: every branch the per-buffer passes take.
std::vector<float> noiseFrames(qsizetype frames, int channels, int loudChannel, quint32 seed)
{
    std::vector<float> samples(size_t(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i) {
        // Unsigned arithmetic wraps, so a given seed yields the same noise on every run.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits, shifted to lie around zero, give values from -1 up to just under 1,
        // which a float holds exactly.
        const float value = float(qint32(seed >> 8) - (1 << 23)) / float(1 << 23);
        const bool loud = int(i % size_t(channels)) == loudChannel;
        samples[i] = value * (loud ? 0.3f : 0.1f);
        // The index divided by the channel count is the frame, so the first five frames of every
        // 97 go to full scale in the loud channel. In stereo with channel 1 loud, sample 9 is
        // frame 4 and is replaced, sample 11 is frame 5 and is not.
        if (i / size_t(channels) % 97 < 5 && loud) {
            samples[i] = value < 0 ? -1.0f : 0.99f;
        }
    }
    return samples;
}

} // namespace

TEST(CaptureBufferProcessorTest, ChunkLevelAndPeakMatchThePlainStepByStepWork)
{
    struct Case
    {
        const char* name;
        AudioStreamFormat format;
        // Only shapes the noise and is not compared with anything; the expected channel comes from
        // plainChunk.
        int loudChannel;
    };
    const std::vector<Case> cases = {
        {"stereo float 44.1 kHz", {44100, 2, SampleFormat::Float32}, 1},
        {"stereo float 48 kHz, left loud", {48000, 2, SampleFormat::Float32}, 0},
        {"stereo 16-bit 48 kHz", {48000, 2, SampleFormat::Int16}, 1},
        {"four channels float", {48000, 4, SampleFormat::Float32}, 2},
        {"four channels 16-bit", {44100, 4, SampleFormat::Int16}, 3},
        {"three channels float", {32000, 3, SampleFormat::Float32}, 2},
        {"eight channels 16-bit", {48000, 8, SampleFormat::Int16}, 5},
        {"sixteen channels float", {16000, 16, SampleFormat::Float32}, 11},
        {"mono 16-bit", {22050, 1, SampleFormat::Int16}, 0},
        {"mono float", {48000, 1, SampleFormat::Float32}, 0},
    };
    // Lengths that end mid-way through any vector width, and a device's usual buffers.
    const std::vector<qsizetype> lengths = {1, 7, 33, 441, 480, 1023, 8192, 16384};
    for (const Case& c : cases) {
        // Created once per format and kept for all lengths, like the converter beside it, so the
        // state carried across buffers of different sizes is tested too.
        auto processor = processorFor(c.format);
        ASSERT_TRUE(processor) << c.name;
        auto converter =
            AudioFormatConverter::create(c.format.sampleRate, CaptureBufferProcessor::kTargetSampleRate);
        ASSERT_TRUE(converter) << c.name;
        quint32 seed = 1;
        for (const qsizetype frames : lengths) {
            std::vector<float> samples = noiseFrames(frames, c.format.channelCount, c.loudChannel, seed++);
            // A single mono frame has no samples 1 and 2 to replace.
            if (frames > 2) {
                samples[1] = std::nanf("");
                samples[2] = -0.0f;
            }
            QByteArray storage;
            if (c.format.sampleFormat == SampleFormat::Float32) {
                storage = AudioSamples::floatFrames(samples);
            } else {
                std::vector<qint16> ints;
                for (const float s : samples) {
                    // A NaN has no integer value, so the 16-bit cases get -32768 there. In the
                    // four-channel case that puts channel 1 at magnitude 32768, above the 32767
                    // that loud channel 3 can reach, so channel 1 must be picked.
                    ints.push_back(std::isnan(s) ? qint16(-32768) : qint16(std::lrint(s * 32767)));
                }
                storage = AudioSamples::int16Frames(ints);
            }
            const AudioInputBuffer buffer{storage.constData(), frames, c.format};
            const PlainChunk expected = plainChunk(buffer, *converter);
            const std::optional<CaptureBufferProcessor::Chunk> chunk = processor->process(buffer);
            // A very short buffer may yield no output yet, and process() must then return nothing.
            // Both sides have still taken the buffer in, so they stay in step for the next length.
            if (expected.pcm.empty()) {
                EXPECT_FALSE(chunk.has_value()) << c.name << " " << frames;
                continue;
            }
            ASSERT_TRUE(chunk.has_value()) << c.name << " " << frames;
            EXPECT_EQ(AudioSamples::int16Samples(chunk->pcm), expected.pcm) << c.name << " " << frames;
            EXPECT_EQ(chunk->frameCount, qsizetype(expected.pcm.size())) << c.name << " " << frames;
            EXPECT_EQ(chunk->peakPreGain, expected.peakPreGain) << c.name << " " << frames;
            EXPECT_EQ(chunk->level, expected.level) << c.name << " " << frames;
        }
    }
}

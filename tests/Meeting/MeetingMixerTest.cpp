/*
 * Checks how two sample queues, microphone and system audio, become blocks of equal length with a
 * raw, a cleaned and a mixed signal. Samples are appended per channel and then taken; the frame
 * rule decides how much leaves the queues, the shorter channel is filled with zeros, and the rest
 * stays for the next call. The static helpers for clipping, 16-bit conversion and level are tested
 * on their own with small tables.
 */
#include "Services/Meeting/MeetingMixer.h"
#include "Services/Meeting/MeetingEchoCanceller.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Neighbouring samples differ by 0.00001, so a shifted or repeated sample would show in a
// comparison.
std::vector<float> ramp(qsizetype count, float start)
{
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        samples[std::size_t(i)] = start + float(i) * 1e-5f;
    }
    return samples;
}

} // namespace

TEST(MeetingMixer, TakesAlignedWholeFramesByTheLagRule)
{
    // Amounts are multiples of 160. Normally the shorter queue decides: 1500 gives nine frames,
    // 1440. When one queue leads by too much, the longer decides: a lead of 8000 (9500 against
    // 1500) is still waited for, one of 8300 is not and gives 9760. A flush rounds the longer
    // queue up, so 1700 becomes 1760. Without system audio the microphone alone counts.
    const struct
    {
        qsizetype mic;
        qsizetype system;
        bool systemRunning;
        bool flush;
        qsizetype taken;
    } cases[] = {
        {0, 0, true, false, 0},          {0, 0, true, true, 0},           {1700, 1500, true, false, 1440},
        {9800, 1500, true, false, 9760}, {9500, 1500, true, false, 1440}, {1700, 1500, true, true, 1760},
        {1700, 0, false, false, 1600},   {1500, 9800, true, false, 9760}, {100, 0, false, true, 160},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingMixer::frameCount(c.mic, c.system, c.systemRunning, c.flush), c.taken)
            << c.mic << "/" << c.system << " system=" << c.systemRunning << " flush=" << c.flush;
    }
}

TEST(MeetingMixer, PadsTheLaggingChannelAndKeepsTheRemainders)
{
    // In the second row 9760 samples are taken: 40 of the microphone's stay queued, while the
    // system's 1500 are used up and followed by 8260 zeros.
    const struct
    {
        qsizetype mic;
        qsizetype system;
        bool flush;
        qsizetype taken;
        qsizetype micLeft;
        qsizetype systemLeft;
    } cases[] = {
        {1700, 1500, false, 1440, 260, 60},
        {9800, 1500, false, 9760, 40, 0},
        {1700, 1500, true, 1760, 0, 0},
    };
    for (const auto& c : cases) {
        MeetingMixer mixer;
        const auto mic = ramp(c.mic, 0.1f);
        const auto system = ramp(c.system, -0.2f);
        mixer.append(false, mic.data(), c.mic);
        mixer.append(true, system.data(), c.system);
        const auto block = mixer.take(c.flush, true, nullptr);
        ASSERT_TRUE(block);
        EXPECT_EQ(qsizetype(block->mixed.size()), c.taken);
        EXPECT_EQ(mixer.micQueued(), c.micLeft);
        EXPECT_EQ(mixer.systemQueued(), c.systemLeft);
        // Number of real system samples in the block. In the first row it equals the block's
        // length, so there is no padding to check.
        const auto lastSystem = std::size_t(std::min(c.system, c.taken));
        EXPECT_EQ(block->system[lastSystem - 1], system[lastSystem - 1]);
        if (lastSystem < block->system.size()) {
            EXPECT_EQ(block->system[lastSystem], 0.0f);
            EXPECT_EQ(block->system.back(), 0.0f);
        }
        EXPECT_EQ(block->cleanMic, block->rawMic) << "no canceller: the microphone passes unchanged";
    }
}

TEST(MeetingMixer, WithoutSystemAudioTheMicrophoneAloneDecides)
{
    MeetingMixer mixer;
    const auto mic = ramp(1700, 0.1f);
    mixer.append(false, mic.data(), 1700);
    auto canceller = MeetingEchoCanceller::create(16000);
    const auto block = mixer.take(false, false, canceller.get());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->mixed.size(), 1600u);
    EXPECT_EQ(block->cleanMic, block->rawMic) << "the canceller runs only with system audio";
    EXPECT_EQ(block->system, std::vector<float>(1600, 0.0f));
    // Two bytes for each of the 1600 samples.
    EXPECT_EQ(MeetingMixer::pcm16(block->cleanMic).size(), 3200);
    EXPECT_EQ(mixer.micQueued(), 100);
}

TEST(MeetingMixer, WithSystemAudioTheCancellerCleansTheMicrophone)
{
    MeetingMixer mixer;
    const auto mic = ramp(1600, 0.1f);
    // Both queues hold exactly ten frames, so neither padding nor a remainder affects the
    // comparison.
    const auto system = ramp(1600, 0.3f);
    mixer.append(false, mic.data(), 1600);
    mixer.append(true, system.data(), 1600);
    auto canceller = MeetingEchoCanceller::create(16000);
    const auto block = mixer.take(false, true, canceller.get());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->cleanMic.size(), 1600u);
    EXPECT_NE(block->cleanMic, block->rawMic);
}

TEST(MeetingMixer, AddsWithClipping)
{
    // The sum is limited to ±1, so 0.8 + 0.5 gives 1.0 and not 1.3. NaN becomes 1.0, in line with
    // the 16-bit conversion, which turns it into 32767.
    const struct
    {
        float a;
        float b;
        float mixed;
    } cases[] = {{0.8f, 0.5f, 1.0f},
                 {-0.7f, -0.6f, -1.0f},
                 {0.25f, -0.5f, -0.25f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(MeetingMixer::mixSample(c.a, c.b), c.mixed) << c.a << " + " << c.b;
    }
}

TEST(MeetingMixer, ConvertsToLittleEndianSixteenBit)
{
    const std::vector<float> samples = {1.0f, -1.0f, 1.7f,
                                        0.5f, -0.5f, std::numeric_limits<float>::quiet_NaN()};
    const QByteArray pcm = MeetingMixer::pcm16(samples);
    ASSERT_EQ(pcm.size(), 12);
    const qint16 expected[] = {32767, -32767, 32767, 16383, -16383, 32767};
    for (int i = 0; i < 6; ++i) {
        // Puts the value together low byte first, whatever the machine's own byte order: 16383 is
        // stored as FF 3F. The unsigned casts keep a low byte above 127 from spreading its sign
        // into the high one.
        const auto value = qint16(quint8(pcm[2 * i]) | (quint8(pcm[2 * i + 1]) << 8));
        EXPECT_EQ(value, expected[i]) << i;
    }
}

TEST(MeetingMixer, LevelIsFifteenTimesTheRmsUpToOne)
{
    EXPECT_FLOAT_EQ(MeetingMixer::level(std::vector<float>(1600, 0.0f)), 0.0f);
    // 15 × 0.05 is 0.75, while 15 × 0.2 would be 3 and is capped at 1. An empty block counts as
    // silence.
    EXPECT_NEAR(MeetingMixer::level(std::vector<float>(1600, 0.05f)), 0.75f, 1e-5);
    EXPECT_FLOAT_EQ(MeetingMixer::level(std::vector<float>(1600, 0.2f)), 1.0f);
    EXPECT_FLOAT_EQ(MeetingMixer::level({}), 0.0f);
}

TEST(MeetingMixer, ClearEmptiesBothQueues)
{
    MeetingMixer mixer;
    const auto samples = ramp(800, 0.1f);
    mixer.append(false, samples.data(), 800);
    mixer.append(true, samples.data(), 800);
    mixer.clear();
    // A flush would pad even a single leftover sample to a whole frame, so getting no block shows
    // that both queues are empty.
    EXPECT_FALSE(mixer.take(true, true, nullptr));
}

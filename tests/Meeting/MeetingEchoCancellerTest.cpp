/*
 * Checks the echo canceller at three levels: the plain C functions it wraps, the framing and
 * quantising of samples, and the effect on synthetic signals. The signal tests feed a microphone
 * and a reference of equal length and measure the output's mean or energy. Signals are computed at
 * 16 kHz, the one rate among those tried here for which a canceller is created.
 */
#include "Services/Meeting/MeetingEchoCanceller.h"
#include "Packages/WebRTCAEC/ks_aec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// Sum of squares over the half-open range from..to; the caller keeps `to` within the vector. It
// adds up in double because a float sum over 32000 samples would lose small terms.
double energy(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double(samples[i]) * double(samples[i]);
    }
    return sum;
}

// A speech-like far end: noise shaped into syllables of a few hundred milliseconds.
std::vector<float> farEndSignal(std::size_t count)
{
    // A fixed seed gives the same noise on repeated runs, so the measured reduction does not vary
    // by chance.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.15f);
    std::vector<float> samples(count);
    float smoothed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        smoothed = 0.7f * smoothed + 0.3f * noise(random);
        // The envelope swings between 0.2 and 1.0 once in 4000 samples, which is 250 ms at 16 kHz.
        const double envelope = 0.6 + 0.4 * std::sin(2.0 * M_PI * double(i) / 4000.0);
        samples[i] = float(smoothed * envelope * 2.0);
    }
    return samples;
}

} // namespace

TEST(MeetingEchoCanceller, IsMadeOnlyForSixteenKilohertz)
{
    EXPECT_NE(MeetingEchoCanceller::create(16000), nullptr);
    EXPECT_EQ(MeetingEchoCanceller::create(48000), nullptr);
    EXPECT_EQ(MeetingEchoCanceller::create(44100), nullptr);
}

TEST(MeetingEchoCanceller, ShimReportsTenMillisecondFramesAndAcceptsNull)
{
    ks_aec* aec = ks_aec_create(16000);
    ASSERT_NE(aec, nullptr);
    EXPECT_EQ(ks_aec_frame_size(aec), 160);
    ks_aec_destroy(aec);
    ks_aec_destroy(nullptr);
}

TEST(MeetingEchoCanceller, ReturnsWholeFramesOfTheShorterInput)
{
    // Output comes in frames of 160, so 300 samples give one frame and 159 give none. One
    // canceller serves the whole table: the empty result for 159 also shows that the 140 samples
    // left over from the row before are not carried into the next call.
    const struct
    {
        std::size_t mic;
        std::size_t reference;
        std::size_t expected;
    } cases[] = {{480, 480, 480}, {500, 480, 480}, {300, 300, 160}, {159, 480, 0}, {0, 0, 0}};
    auto canceller = MeetingEchoCanceller::create(16000);
    for (const auto& c : cases) {
        const auto out =
            canceller->process(std::vector<float>(c.mic, 0.1f), std::vector<float>(c.reference, 0.0f));
        EXPECT_EQ(out.size(), c.expected) << c.mic << " and " << c.reference;
    }
}

TEST(MeetingEchoCanceller, QuantisesBySixteenBitTruncation)
{
    // The scale is 32767 and the fraction is cut towards zero: 0.5 gives 16383.5 and so 16383,
    // where rounding would give 16384. Values beyond ±1 are clamped first, and NaN comes out as
    // the positive limit.
    const struct
    {
        float in;
        qint16 out;
    } cases[] = {{0.5f, 16383},
                 {-0.5f, -16383},
                 {1.0f, 32767},
                 {-1.0f, -32767},
                 {1.5f, 32767},
                 {-1.5f, -32767},
                 {std::numeric_limits<float>::infinity(), 32767},
                 {-std::numeric_limits<float>::infinity(), -32767},
                 {std::numeric_limits<float>::quiet_NaN(), 32767}};
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingEchoCanceller::toInt16(c.in), c.out) << c.in;
    }
}

TEST(MeetingEchoCanceller, FiltersTheMicrophoneEvenWithASilentReference)
{
    auto canceller = MeetingEchoCanceller::create(16000);
    std::vector<float> mic(16000);
    for (std::size_t i = 0; i < mic.size(); ++i) {
        mic[i] = 0.3f + 0.2f * float(std::sin(2.0 * M_PI * 440.0 * double(i) / 16000.0));
    }
    const auto out = canceller->process(mic, std::vector<float>(mic.size(), 0.0f));
    ASSERT_EQ(out.size(), mic.size());
    // The constant offset is taken out by the high-pass filter.
    double mean = 0;
    // The first half second is skipped to let the filter settle. The rest holds 220 whole periods
    // of the tone, which average to zero, so any mean left over comes from the 0.3 offset.
    for (std::size_t i = 8000; i < out.size(); ++i) {
        mean += out[i];
    }
    EXPECT_LT(std::fabs(mean / 8000.0), 0.05);
}

// The echo is the far end 40 ms later at a third of its level; after the canceller has adapted,
// the microphone's energy in the last two seconds drops by at least 10 dB.
TEST(MeetingEchoCanceller, ReducesADelayedEchoOfTheReference)
{
    constexpr std::size_t kCount = 16000 * 10;
    constexpr std::size_t kDelay = 640;
    const auto far = farEndSignal(kCount);
    std::vector<float> near(kCount, 0.0f);
    for (std::size_t i = kDelay; i < kCount; ++i) {
        near[i] = far[i - kDelay] * 0.33f;
    }
    auto canceller = MeetingEchoCanceller::create(16000);
    std::vector<float> out;
    // 1600 samples are exactly ten frames, so no call cuts off a remainder and the output stays
    // aligned with the input.
    for (std::size_t start = 0; start < kCount; start += 1600) {
        const auto piece = canceller->process(near.data() + start, 1600, far.data() + start, 1600);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(out.size(), kCount);
    // The lower bound on the output energy avoids dividing by zero if the canceller returns pure
    // silence.
    const double reductionDb = 10.0 * std::log10(energy(near, kCount - 32000, kCount) /
                                                 std::max(1e-12, energy(out, kCount - 32000, kCount)));
    RecordProperty("echo_reduction_db", std::to_string(reductionDb));
    std::printf("echo reduced by %.1f dB\n", reductionDb);
    EXPECT_GE(reductionDb, 10.0);
}

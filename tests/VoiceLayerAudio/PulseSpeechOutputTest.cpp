#include "Platform/Pulse/PulseSpeechOutput.h"

#include "PulseStreams.h"
#include "SpeakerMonitor.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kCeilingMs = 15000;
constexpr int kRate = 24000;
constexpr double kChunkSeconds = 0.1;

QByteArray toneChunk(int index)
{
    const int frames = int(kRate * kChunkSeconds);
    QByteArray pcm(frames * 2, Qt::Uninitialized);
    auto* samples = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < frames; ++i)
        samples[i] = qint16(16000 * std::sin(2 * M_PI * 440.0 * double(index * frames + i) / kRate));
    return pcm;
}

class PulseSpeechOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            GTEST_SKIP() << "needs the test session's PulseAudio (scripts/test-session)";
    }

    // Plays the chunks and counts, and stamps, each report.
    void play(int first, int count)
    {
        for (int i = first; i < first + count; ++i) {
            output.play(toneChunk(i), [this, i] {
                reportedNs[size_t(i)] = SpeakerMonitor::steadyNs();
                ++reported;
            });
        }
    }

    QStringList kesStreams() const
    {
        return PulseStreams::ofProcess(QCoreApplication::applicationPid()).filter(QStringLiteral("\"Kes\""));
    }

    PulseSpeechOutput output;
    std::vector<std::atomic<qint64>> reportedNs = std::vector<std::atomic<qint64>>(10);
    std::atomic<int> reported = 0;
};

} // namespace

// Two bursts of speech with a pause between them, in which the stream runs dry: every chunk is
// reported, and the last one within a tenth of a second of the moment the speaker played its last
// sample, as the speaker's monitor heard it.
TEST_F(PulseSpeechOutputTest, ReportsTheEndOfSpeechWhenTheSpeakerHasPlayedIt)
{
    SpeakerMonitor monitor;
    ASSERT_TRUE(monitor.start());
    play(0, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported == 5; }, kCeilingMs));
    QTest::qWait(300);
    play(5, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported == 10; }, kCeilingMs)) << reported << " reported";
    // The monitor hears on past the end, until the tone is well behind it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return monitor.heardNs() - monitor.lastLoudNs() > 300'000'000; }, kCeilingMs));
    monitor.stop();

    ASSERT_GT(monitor.lastLoudNs(), 0) << "the monitor heard nothing";
    const double offsetMs = double(reportedNs[9] - monitor.lastLoudNs()) / 1e6;
    EXPECT_LT(std::abs(offsetMs), 100.0)
        << "the end was reported " << offsetMs << " ms after the last sample played";
    for (int i = 1; i < 10; ++i)
        EXPECT_LE(reportedNs[size_t(i - 1)], reportedNs[size_t(i)])
            << "chunk " << i << " was reported out of order";
}

// Silent, the output holds no stream and no thread: neither once it has played out, nor once
// stop() has cut a speech off.
TEST_F(PulseSpeechOutputTest, HoldsNoStreamAndNoThreadWhileSilent)
{
    EXPECT_FALSE(output.isRunning());
    play(0, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kesStreams().size() == 1; }, kCeilingMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported == 3; }, kCeilingMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !output.isRunning() && kesStreams().isEmpty(); }, kCeilingMs))
        << kesStreams().join(QLatin1Char(' ')).toStdString();

    reported = 0;
    play(0, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kesStreams().size() == 1; }, kCeilingMs));
    output.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !output.isRunning() && kesStreams().isEmpty(); }, kCeilingMs))
        << kesStreams().join(QLatin1Char(' ')).toStdString();
    QTest::qWait(1200);
    EXPECT_LT(reported, 10) << "a chunk cut off by stop() was reported as heard";
}

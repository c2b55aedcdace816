#include "Platform/Pulse/PulseSpeechOutput.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"

#include "PulseStreams.h"
#include "SpeakerMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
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

// A tone of `seconds` at `rate`, 16-bit.
std::vector<qint16> toneSpeech(int seconds, int rate)
{
    std::vector<qint16> samples(static_cast<size_t>(seconds) * size_t(rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qint16(16000 * std::sin(2 * M_PI * 440.0 * double(i) / rate));
    return samples;
}

// Everything the speaker's monitor plays, first channel, as 16-bit samples.
class MonitorRecording
{
public:
    bool start(qsizetype expectedFrames)
    {
        auto format = m_device.open(240);
        if (!format)
            return false;
        m_format = *format;
        m_samples.reserve(size_t(expectedFrames));
        return m_device
            .start([this](const AudioInputBuffer& buffer) {
                std::lock_guard lock(m_mutex);
                for (qsizetype frame = 0; frame < buffer.frameCount; ++frame) {
                    const qsizetype at = frame * m_format.channelCount;
                    m_samples.push_back(m_format.sampleFormat == AudioStreamFormat::SampleFormat::Int16
                                            ? buffer.int16Samples()[at]
                                            : qint16(std::lround(buffer.floatSamples()[at] * 32768.0f)));
                }
                m_frames = qsizetype(m_samples.size());
            })
            .has_value();
    }

    void stop() { m_device.stop(); }
    int sampleRate() const { return m_format.sampleRate; }
    qsizetype frames() const { return m_frames; }

    // The frames since the last loud one.
    qsizetype quietTail() const
    {
        std::lock_guard lock(m_mutex);
        qsizetype at = qsizetype(m_samples.size());
        while (at > 0 && std::abs(int(m_samples[size_t(at - 1)])) < 1000)
            --at;
        return qsizetype(m_samples.size()) - at;
    }

    std::vector<qint16> samples() const
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }

private:
    PulseAudioInputDevice m_device{PulseAudioInputDevice::kDefaultMonitor, "Kes monitor"};
    AudioStreamFormat m_format;
    mutable std::mutex m_mutex;
    std::vector<qint16> m_samples;
    std::atomic<qsizetype> m_frames = 0;
};

// The frames the monitor heard in windows of `window` frames, each window loud or quiet: the
// first loud window and how many were loud.
struct LoudWindows
{
    qsizetype first = -1;
    qsizetype loud = 0;
};

LoudWindows loudWindows(const std::vector<qint16>& heard, qsizetype window)
{
    LoudWindows result;
    for (qsizetype at = 0; at + window <= qsizetype(heard.size()); at += window) {
        const bool loud = std::any_of(heard.begin() + at, heard.begin() + at + window,
                                      [](qint16 sample) { return std::abs(int(sample)) > 8000; });
        if (!loud)
            continue;
        if (result.first < 0)
            result.first = at;
        ++result.loud;
    }
    return result;
}

// The context switches of this process's thread of that name so far: how often it woke.
qint64 wakeUpsOfThread(const QByteArray& name)
{
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        qint64 switches = 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        return switches;
    }
    return -1;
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
    // The speaker falls silent: the stream has run dry.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return monitor.lastLoudNs() > 0 && monitor.heardNs() - monitor.lastLoudNs() > 200'000'000; },
        kCeilingMs));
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
    // Its thread is gone: whatever it handed over arrives now.
    QCoreApplication::processEvents();
    EXPECT_LT(reported, 10) << "a chunk cut off by stop() was reported as heard";
}

// A minute of speech handed over at once, twice what the server would queue for a stream: the
// speaker plays all of it, and each chunk is reported heard only once the speaker has played it
// (give or take the monitor's own buffering).
TEST_F(PulseSpeechOutputTest, PlaysSpeechLongerThanTheServerQueueWholeAndReportsEachChunkAfterItPlayed)
{
    MonitorRecording monitor;
    constexpr int kSeconds = 60;
    ASSERT_TRUE(monitor.start(qsizetype(kSeconds + 15) * 48000));
    // At the speaker's own rate: its monitor hears the samples as they were given.
    const int rate = monitor.sampleRate();
    output.setSampleRate(rate);
    const std::vector<qint16> speech = toneSpeech(kSeconds, rate);
    const qsizetype chunkFrames = rate / 10;
    const qsizetype chunks = qsizetype(speech.size()) / chunkFrames;
    std::vector<std::atomic<qsizetype>> heardAtReport = std::vector<std::atomic<qsizetype>>(size_t(chunks));
    std::atomic<int> reports = 0;
    for (qsizetype chunk = 0; chunk < chunks; ++chunk) {
        QByteArray pcm(reinterpret_cast<const char*>(speech.data() + chunk * chunkFrames),
                       qsizetype(chunkFrames * 2));
        output.play(pcm, [&, chunk] {
            heardAtReport[size_t(chunk)] = monitor.frames();
            ++reports;
        });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports == chunks; }, (kSeconds + 30) * 1000))
        << reports << " of " << chunks << " chunks reported";
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.quietTail() > rate / 2; }, kCeilingMs));
    monitor.stop();

    // Windows of 10 ms: the tone's every window is loud, so the speech fills all of its windows
    // but the one or two it only touches at its ends.
    const qsizetype window = rate / 100;
    const LoudWindows heard = loudWindows(monitor.samples(), window);
    ASSERT_GE(heard.first, 0) << "the speaker played nothing";
    const qsizetype windows = qsizetype(speech.size()) / window;
    EXPECT_LE(std::abs(heard.loud - windows), 2)
        << "the speaker played " << double(heard.loud) / 100 << " s of the " << kSeconds << " s of speech";
    // The monitor hands over what the speaker played a buffer or two later.
    const qsizetype monitorLag = rate / 10;
    for (qsizetype chunk = 0; chunk < chunks; ++chunk) {
        const qsizetype endHeard = heard.first + (chunk + 1) * chunkFrames;
        ASSERT_GE(heardAtReport[size_t(chunk)] + monitorLag, endHeard)
            << "chunk " << chunk << " was reported " << double(endHeard - heardAtReport[size_t(chunk)]) / rate
            << " s before the speaker played its end";
    }
}

// One long chunk of speech, longer than the output waits idle before it closes: while the stream
// takes it a little at a time, the output's thread sleeps until the server asks for more,
// however long ago the chunk came. It wakes about as often as the server asks (a few tens of times
// a second), never every millisecond.
TEST_F(PulseSpeechOutputTest, SleepsUntilTheServerAsksForMoreOfALongChunk)
{
    output.setSampleRate(kRate);
    const std::vector<qint16> speech = toneSpeech(12, kRate);
    output.play(QByteArray(reinterpret_cast<const char*>(speech.data()), qsizetype(speech.size() * 2)),
                [this] { ++reported; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return kesStreams().size() == 1; }, kCeilingMs));
    // Past the idle close's time since the chunk came, the chunk still being written.
    QTest::qWait(PulseSpeechOutput::kIdleCloseMs + 500);
    const qint64 before = wakeUpsOfThread("kestro.speech-o");
    ASSERT_GE(before, 0) << "the output's thread is not running";
    QTest::qWait(2000);
    const qint64 after = wakeUpsOfThread("kestro.speech-o");
    ASSERT_EQ(reported, 0) << "the speech ended before its thread's wake-ups were counted";
    output.stop();
    EXPECT_LT(after - before, 400) << "the output's thread woke " << after - before << " times in 2 s";
}

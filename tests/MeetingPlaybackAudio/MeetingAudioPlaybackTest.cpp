#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/Fake/FakeScreenVideoPlayer.h"
#include "Platform/Playback/AudioPartDecoder.h"
#include "Platform/Playback/FFmpegAudioPartsPlayerFactory.h"
#include "Platform/Playback/PlaybackFormat.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Services/MeetingPlayback/PlaybackClock.h"

#include <QCoroTask>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

// The meeting's audio is written as AAC parts at 48 kHz and played by the clock into the session's
// null sink. Pitch, joints and seeks are judged on the samples the player hands to its audio output
// (its tap); what the sink's monitor records back is only asked to hold sound, since a loaded
// machine's monitor loses blocks and would bend any finer judgement.
namespace {

constexpr int kMonitorRate = 48000;

// A rising tone: 300 Hz at the meeting's start, 300 Hz more every second. The frequency heard
// tells the meeting's second that is playing.
constexpr double kChirpStart = 300;
constexpr double kChirpRise = 300;

double chirpPhase(double t)
{
    return 2.0 * M_PI * (kChirpStart * t + kChirpRise * t * t / 2.0);
}

double secondOfChirp(double frequency)
{
    return (frequency - kChirpStart) / kChirpRise;
}

bool writePart(const QString& path, double from, double to, const std::function<double(double)>& phase)
{
    std::vector<float> samples;
    for (auto i = qint64(std::llround(from * kMonitorRate)); i < qint64(std::llround(to * kMonitorRate));
         ++i) {
        samples.push_back(0.5f * float(std::sin(phase(double(i) / kMonitorRate))));
    }
    FFmpegAudioFileFactory files;
    auto writer = files.create(path, AudioFileFactory::Format::Aac, kMonitorRate, 128000);
    return writer && (*writer)->write(samples.data(), qsizetype(samples.size())) && (*writer)->close();
}

// What the default sink's monitor heard: its first channel, at the monitor's own rate.
struct Heard
{
    std::vector<float> samples;
    int rate = 0;
};

// Records the default sink's monitor until stopped.
class MonitorRecording
{
public:
    MonitorRecording()
    {
        auto format = m_device.open(1024);
        EXPECT_TRUE(format.has_value());
        if (!format) {
            return;
        }
        m_format = *format;
        auto started = m_device.start([this](const AudioInputBuffer& buffer) { keep(buffer); });
        EXPECT_TRUE(started.has_value());
        QTest::qWait(300);
    }

    ~MonitorRecording() { m_device.stop(); }

    std::size_t mark()
    {
        QMutexLocker locker(&m_lock);
        return m_samples.size();
    }

    // Whether the monitor brought in sound after `mark` (a count of samples heard earlier). It may
    // bring it late and lose blocks of it, never all of it: the wait only bounds a lost server.
    bool heardSoundSince(std::size_t mark)
    {
        return QTest::qWaitFor(
            [&] {
                QMutexLocker locker(&m_lock);
                for (std::size_t i = mark; i < m_samples.size(); ++i) {
                    if (std::abs(m_samples[i]) > 0.05f) {
                        return true;
                    }
                }
                return false;
            },
            60000);
    }

private:
    void keep(const AudioInputBuffer& buffer)
    {
        QMutexLocker locker(&m_lock);
        const int channels = buffer.format.channelCount;
        for (qsizetype i = 0; i < buffer.frameCount; ++i) {
            m_samples.push_back(buffer.format.sampleFormat == AudioStreamFormat::SampleFormat::Float32
                                    ? buffer.floatSamples()[i * channels]
                                    : float(buffer.int16Samples()[i * channels]) / 32768.0f);
        }
    }

    PulseAudioInputDevice m_device{PulseAudioInputDevice::kDefaultMonitor, "Playback check"};
    AudioStreamFormat m_format;
    QMutex m_lock;
    std::vector<float> m_samples;
};

// What the player handed to its audio output, block by block, through the factory's tap.
class PlayedSamples
{
public:
    PlaybackTap tap()
    {
        return [this](quint64 generation, const float* samples, qsizetype frames) {
            QMutexLocker locker(&m_lock);
            if (m_blocks.empty() || m_blocks.back().generation != generation) {
                m_blocks.push_back(Block{generation, {}});
            }
            std::vector<float>& mono = m_blocks.back().samples;
            for (qsizetype i = 0; i < frames; ++i) {
                mono.push_back(samples[i * PlaybackFormat::kChannels]);
            }
        };
    }

    // A count of the runs (one per player command) handed over so far.
    std::size_t mark()
    {
        QMutexLocker locker(&m_lock);
        return m_blocks.size();
    }

    // The first channel of everything handed over after `mark`.
    Heard since(std::size_t mark)
    {
        QMutexLocker locker(&m_lock);
        Heard played{{}, PlaybackFormat::kSampleRate};
        for (std::size_t i = mark; i < m_blocks.size(); ++i) {
            played.samples.insert(played.samples.end(), m_blocks[i].samples.begin(),
                                  m_blocks[i].samples.end());
        }
        return played;
    }

    // The newest run after `mark`, once it holds `seconds` of audio.
    std::optional<Heard> newestSince(std::size_t mark, double seconds)
    {
        const auto wanted = std::size_t(seconds * PlaybackFormat::kSampleRate);
        const bool came = QTest::qWaitFor(
            [&] {
                QMutexLocker locker(&m_lock);
                return m_blocks.size() > mark && m_blocks.back().samples.size() >= wanted;
            },
            60000);
        if (!came) {
            return std::nullopt;
        }
        QMutexLocker locker(&m_lock);
        return Heard{m_blocks.back().samples, PlaybackFormat::kSampleRate};
    }

private:
    struct Block
    {
        quint64 generation = 0;
        std::vector<float> samples;
    };

    QMutex m_lock;
    std::vector<Block> m_blocks;
};

// The first and the last sample of the sound heard.
std::pair<std::size_t, std::size_t> soundSpan(const Heard& heard)
{
    const std::vector<float>& samples = heard.samples;
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 0.05f) {
            first = std::min(first, i);
            last = i;
        }
    }
    return {first, last};
}

// The frequency over a stretch, from its rising zero crossings (interpolated between samples).
double frequencyOver(const Heard& heard, std::size_t from, std::size_t to)
{
    const std::vector<float>& samples = heard.samples;
    double firstCrossing = -1;
    double lastCrossing = -1;
    int crossings = 0;
    for (std::size_t i = from + 1; i < std::min(to, samples.size()); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double at = double(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (firstCrossing < 0) {
                firstCrossing = at;
            }
            lastCrossing = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0 : double(crossings - 1) * heard.rate / (lastCrossing - firstCrossing);
}

// The longest stretch inside the sound whose 2-ms windows are all quiet, in seconds.
double longestSilenceInside(const Heard& heard)
{
    const std::vector<float>& samples = heard.samples;
    const auto [first, last] = soundSpan(heard);
    const auto window = std::size_t(heard.rate / 500);
    double longest = 0;
    std::size_t quietSince = 0;
    bool quiet = false;
    for (std::size_t at = first; at + window <= last; at += window) {
        double energy = 0;
        for (std::size_t i = at; i < at + window; ++i) {
            energy += double(samples[i]) * samples[i];
        }
        const bool isQuiet = std::sqrt(energy / window) < 0.05;
        if (isQuiet && !quiet) {
            quietSince = at;
        }
        if (isQuiet) {
            longest = std::max(longest, double(at + window - quietSince) / heard.rate);
        }
        quiet = isQuiet;
    }
    return longest;
}

class MeetingAudioPlaybackTest : public ::testing::Test
{
protected:
    QUrl partUrl(int index) const
    {
        return QUrl::fromLocalFile(cache.filePath(QStringLiteral("audio-%1.m4a").arg(index)));
    }

    // Two parts of 3 s of one continuous rising tone.
    void writeChirpMeeting()
    {
        ASSERT_TRUE(writePart(partUrl(0).toLocalFile(), 0, 3, chirpPhase));
        ASSERT_TRUE(writePart(partUrl(1).toLocalFile(), 3, 6, chirpPhase));
    }

    QTemporaryDir cache;
    PlayedSamples played;
    FFmpegAudioPartsPlayerFactory players{MediaSourcePolicy(cache.path()), played.tap()};
    FakeScreenVideoPlayerFactory videos;
    PlaybackClock clock{players, videos};
};

TEST_F(MeetingAudioPlaybackTest, DecodedPartsJoinWithoutPrimingOrPadding)
{
    writeChirpMeeting();
    Heard decoded{{}, PlaybackFormat::kSampleRate};
    for (int index = 0; index < 2; ++index) {
        const auto length = AudioPartDecoder::measure(partUrl(index));
        ASSERT_TRUE(length);
        EXPECT_NEAR(*length, 3.0, 0.001);
        auto decoder = AudioPartDecoder::open(partUrl(index), *length, 0);
        ASSERT_TRUE(decoder);
        std::vector<float> stereo;
        while (decoder->read(stereo, 4096) > 0) {
        }
        for (std::size_t i = 0; i < stereo.size(); i += PlaybackFormat::kChannels) {
            decoded.samples.push_back(stereo[i]);
        }
    }
    EXPECT_EQ(decoded.samples.size(), std::size_t(6 * PlaybackFormat::kSampleRate));
    EXPECT_LT(longestSilenceInside(decoded), 0.004);
    EXPECT_NEAR(secondOfChirp(frequencyOver(decoded, 0, 960)) - 0.01, 0.0, 0.01);

    for (const double from : {0.5, 1.0, 2.5}) {
        auto decoder = AudioPartDecoder::open(partUrl(1), 3.0, from);
        ASSERT_TRUE(decoder);
        Heard start{{}, PlaybackFormat::kSampleRate};
        std::vector<float> stereo;
        decoder->read(stereo, 960);
        for (std::size_t i = 0; i < stereo.size(); i += PlaybackFormat::kChannels) {
            start.samples.push_back(stereo[i]);
        }
        EXPECT_NEAR(secondOfChirp(frequencyOver(start, 0, 960)) - 0.01, 3.0 + from, 0.01) << from;
    }
}

// Plays the whole meeting through the joint of its two parts.
class MeetingAudioJointTest : public MeetingAudioPlaybackTest
{};

TEST_F(MeetingAudioJointTest, TwoPartsPlayWithoutAGapAtTheJoint)
{
    writeChirpMeeting();
    QCoro::waitFor(clock.load({partUrl(0), partUrl(1)}));
    ASSERT_TRUE(clock.hasAudio());
    EXPECT_EQ(clock.duration(), 6);

    MonitorRecording monitor;
    const std::size_t mark = monitor.mark();
    const std::size_t playedMark = played.mark();
    clock.play();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !clock.isPlaying(); }, 60000));
    const Heard heard = played.since(playedMark);
    EXPECT_DOUBLE_EQ(clock.time(), 6.0);
    EXPECT_TRUE(monitor.heardSoundSince(mark));

    const auto [first, last] = soundSpan(heard);
    ASSERT_LT(first, last);
    // A gap or padding at the joint makes the sound last longer than the six seconds of audio, a
    // lost block shorter; a silence inside would show below.
    const double heardSeconds = double(last - first) / heard.rate;
    EXPECT_LT(heardSeconds, 6.0 + 0.05);
    EXPECT_GT(heardSeconds, 6.0 - 0.2);
    EXPECT_LT(longestSilenceInside(heard), 0.004);
    // Around the joint the tone goes on rising where it left off.
    const auto joint = first + std::size_t(3 * heard.rate);
    const auto step = std::size_t(heard.rate / 20);
    const double before = frequencyOver(heard, joint - 2 * step, joint - step);
    const double after = frequencyOver(heard, joint + step, joint + 2 * step);
    EXPECT_NEAR(secondOfChirp(before), 2.925, 0.05);
    EXPECT_NEAR(secondOfChirp(after), 3.075, 0.05);
}

TEST_F(MeetingAudioPlaybackTest, SeeksLandWithin50MillisecondsOfTheAskedSecond)
{
    writeChirpMeeting();
    QCoro::waitFor(clock.load({partUrl(0), partUrl(1)}));
    for (const qint64 asked : {4, 1, 3, 5}) {
        clock.seek(asked);
        const std::size_t mark = played.mark();
        clock.play();
        const std::optional<Heard> start = played.newestSince(mark, 0.2);
        clock.pause();
        ASSERT_TRUE(start) << asked;
        const auto [first, last] = soundSpan(*start);
        ASSERT_LT(first + std::size_t(start->rate / 20), last) << asked;
        // The first 40 ms handed to the output, measured at their middle.
        const double frequency = frequencyOver(*start, first, first + std::size_t(start->rate / 25));
        EXPECT_NEAR(secondOfChirp(frequency) - 0.02, double(asked), 0.05) << asked;
    }
    // And the output is heard: the last second played to its end.
    MonitorRecording monitor;
    const std::size_t heard = monitor.mark();
    clock.seek(5);
    clock.play();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !clock.isPlaying(); }, 60000));
    EXPECT_TRUE(monitor.heardSoundSince(heard));
}

TEST_F(MeetingAudioPlaybackTest, FasterSpeedsKeepThePitch)
{
    constexpr double tone = 1000;
    ASSERT_TRUE(writePart(partUrl(0).toLocalFile(), 0, 3, [](double t) { return 2.0 * M_PI * tone * t; }));
    QCoro::waitFor(clock.load({partUrl(0)}));
    for (const double speed : {1.5, 2.0}) {
        while (clock.speed() != speed) {
            clock.cycleSpeed();
        }
        clock.seek(0);
        MonitorRecording monitor;
        const std::size_t mark = monitor.mark();
        const std::size_t playedMark = played.mark();
        clock.play();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !clock.isPlaying(); }, 60000));
        const Heard heard = played.since(playedMark);
        EXPECT_TRUE(monitor.heardSoundSince(mark)) << speed;
        const auto [first, last] = soundSpan(heard);
        ASSERT_LT(first, last) << speed;
        EXPECT_NEAR(double(last - first) / heard.rate, 3.0 / speed, 0.1) << speed;
        const std::size_t middle = (first + last) / 2;
        const auto tenth = std::size_t(heard.rate / 10);
        EXPECT_NEAR(frequencyOver(heard, middle - tenth, middle + tenth), tone, 10) << speed;
    }
}

TEST_F(MeetingAudioPlaybackTest, PartsOutsideTheMediaCacheAreNeverOpened)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("audio-0.m4a"));
    ASSERT_TRUE(writePart(outside, 0, 2, chirpPhase));
    const QList<QUrl> refused = {QUrl::fromLocalFile(outside),
                                 QUrl(QStringLiteral("http://127.0.0.1:9/a.m4a")),
                                 QUrl(QStringLiteral("concat:") + outside)};
    for (const QUrl& url : refused) {
        EXPECT_FALSE(players.measure(url)) << url.toString().toStdString();
    }
    QCoro::waitFor(clock.load(refused));
    EXPECT_FALSE(clock.hasAudio());
    writeChirpMeeting();
    EXPECT_NEAR(players.measure(partUrl(0)).value_or(0), 3.0, 0.03);
}

} // namespace

#include "MediaProbe.h"
#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Services/Meeting/MeetingAudioRecorder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

// Under the test session's PulseAudio: the system audio is the default sink's monitor; the
// microphone is a second null sink ("the room"), which hears the speaker through a loopback (the
// echo) and the participant played into it directly.
namespace {

constexpr auto kRoom = "kestro_meeting_room";

QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The far end: noise shaped into syllables, as a voice on a call would sound.
std::vector<float> farEnd(std::size_t count)
{
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    std::vector<float> samples(count);
    float smoothed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        smoothed = 0.6f * smoothed + 0.4f * noise(random);
        samples[i] = smoothed * float(0.6 + 0.4 * std::sin(2.0 * M_PI * double(i) / 5000.0));
    }
    return samples;
}

// The participant in the room: 1 kHz beeps of a quarter second.
std::vector<float> beeps(std::size_t count)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool on = (i / 4000) % 2 == 0;
        samples[i] = on ? 0.3f * float(std::sin(2.0 * M_PI * 1000.0 * double(i) / 16000.0)) : 0.0f;
    }
    return samples;
}

bool writeWav(const QString& path, const std::vector<float>& samples)
{
    FFmpegAudioFileFactory factory;
    auto writer = factory.create(path, AudioFileFactory::Format::Wav, 16000, 0);
    return writer && (*writer)->write(samples.data(), qsizetype(samples.size())) && (*writer)->close();
}

double energy(const std::vector<float>& samples, double from, double to)
{
    double sum = 0;
    for (auto i = std::size_t(from * 16000); i < std::min(samples.size(), std::size_t(to * 16000)); ++i) {
        sum += double(samples[i]) * samples[i];
    }
    return sum;
}

// The power of one frequency over a stretch (Goertzel).
double tonePower(const std::vector<float>& samples, double frequency, double from, double to)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / 16000.0);
    double previous = 0;
    double beforePrevious = 0;
    const auto end = std::min(samples.size(), std::size_t(to * 16000));
    for (auto i = std::size_t(from * 16000); i < end; ++i) {
        const double current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

// Where the participant's beeps begin in a recording: the first quarter second holding a tenth of
// the 1 kHz power of the loudest one. Found rather than assumed: on a busy machine the null sinks
// render late, and the seconds of a recording drift from the seconds of the clock on the wall.
double beepsStart(const std::vector<float>& samples)
{
    const double seconds = double(samples.size()) / 16000.0;
    double loudest = 0;
    for (double at = 0; at + 0.25 <= seconds; at += 0.25) {
        loudest = std::max(loudest, tonePower(samples, 1000.0, at, at + 0.25));
    }
    for (double at = 0; at + 0.25 <= seconds; at += 0.25) {
        if (tonePower(samples, 1000.0, at, at + 0.25) > loudest / 10.0) {
            return at;
        }
    }
    return seconds;
}

double decibels(double ratio)
{
    return 10.0 * std::log10(std::max(ratio, 1e-12));
}

struct Room
{
    Room()
    {
        sinkModule = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                            QStringLiteral("sink_name=%1").arg(QLatin1String(kRoom))});
        loopbackModule = pactl({QStringLiteral("load-module"), QStringLiteral("module-loopback"),
                                QStringLiteral("source=kestro_speaker.monitor"),
                                QStringLiteral("sink=%1").arg(QLatin1String(kRoom)),
                                QStringLiteral("latency_msec=100"), QStringLiteral("adjust_time=0")});
    }
    ~Room()
    {
        pactl({QStringLiteral("unload-module"), loopbackModule});
        pactl({QStringLiteral("unload-module"), sinkModule});
    }
    QString sinkModule;
    QString loopbackModule;
};

} // namespace

TEST(MeetingAudioPulse, RecordsSystemAudioAndMicrophoneApartAndCancelsTheEcho)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        GTEST_SKIP() << "needs the test session's PulseAudio";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(writeWav(dir.filePath(QStringLiteral("far.wav")), farEnd(16000 * 11)));
    ASSERT_TRUE(writeWav(dir.filePath(QStringLiteral("beeps.wav")), beeps(16000 * 4)));
    const Room room;
    ASSERT_FALSE(room.sinkModule.isEmpty());
    ASSERT_FALSE(room.loopbackModule.isEmpty());

    // The speaker plays before the recording starts, so that both null sinks already render in
    // small blocks (an idle null sink renders seconds at a time, and its monitor delivers so).
    QProcess speaker;
    speaker.start(QStringLiteral("paplay"),
                  {QStringLiteral("--latency-msec=20"), dir.filePath(QStringLiteral("far.wav"))});
    QTest::qWait(300);
    FFmpegAudioFileFactory files;
    MeetingAudioRecorder recorder(
        std::make_unique<PulseAudioInputDevice>(QByteArray(kRoom) + ".monitor", "Meeting microphone"),
        std::make_unique<PulseAudioInputDevice>(PulseAudioInputDevice::kDefaultMonitor,
                                                "Meeting system audio"),
        files);
    const QString mixPath = dir.filePath(QStringLiteral("Meetings/m/audio-0.m4a"));
    const auto started = recorder.start(mixPath);
    ASSERT_TRUE(started) << qPrintable(started.error().description());
    ASSERT_TRUE(recorder.hasSystemAudio());

    QTest::qWait(6000);
    QProcess participant;
    participant.start(QStringLiteral("paplay"), {QStringLiteral("--latency-msec=20"),
                                                 QStringLiteral("--device=%1").arg(QLatin1String(kRoom)),
                                                 dir.filePath(QStringLiteral("beeps.wav"))});
    QTest::qWait(4000);
    const auto result = recorder.stop();
    speaker.kill();
    participant.kill();
    speaker.waitForFinished();
    participant.waitForFinished();

    ASSERT_TRUE(result);
    // Null sinks render by a timer that falls behind on a busy machine, and a monitor may still hold
    // its last block when the recording stops: 8.8 to 10 s of audio in ten seconds in these runs.
    EXPECT_NEAR(result->durationSeconds, 10.0, 2.0);
    ASSERT_TRUE(result->micFileURL && result->systemFileURL);
    const QString folder = dir.filePath(QStringLiteral("Meetings/m/"));
    const auto mix = MediaProbe::audio(mixPath);
    const auto mic = MediaProbe::audio(*result->micFileURL);
    const auto system = MediaProbe::audio(*result->systemFileURL);
    const auto raw = MediaProbe::audio(folder + QLatin1String("mic_raw-0.wav"));
    ASSERT_TRUE(mix && mic && system && raw);
    for (const MediaProbe* probe : {&*mix, &*mic, &*system}) {
        EXPECT_EQ(probe->sampleRate, 16000);
        EXPECT_EQ(probe->channels, 1);
        // Decoded AAC also holds the encoder's priming (64 ms) and the padding of its last frame.
        EXPECT_NEAR(probe->durationSeconds, result->durationSeconds + 0.064, 0.07);
    }
    EXPECT_EQ(raw->sampleRate, 16000);
    EXPECT_EQ(raw->channels, 1);
    EXPECT_NEAR(raw->durationSeconds, result->durationSeconds, 1e-9) << "the WAVE file is exact";

    // The stretches judged are placed by the beeps found in the raw microphone (played six seconds
    // after the recording started), not by the clock.
    const double beeps = beepsStart(raw->samples);
    std::printf("beeps found at %.2f s of %.2f s recorded\n", beeps, result->durationSeconds);
    ASSERT_GT(beeps, 3.0) << "the beeps are in the microphone, after a stretch of the far end alone";
    ASSERT_LT(beeps, result->durationSeconds - 0.5);
    const double beepsEnd = std::min(beeps + 3.0, result->durationSeconds);
    // The participant is in the microphone and the mix, not in the system audio.
    const double beepsInMic = tonePower(mic->samples, 1000.0, beeps, beepsEnd);
    EXPECT_GT(decibels(beepsInMic / tonePower(system->samples, 1000.0, beeps, beepsEnd)), 20.0);
    EXPECT_GT(decibels(tonePower(mix->samples, 1000.0, beeps, beepsEnd) / beepsInMic), -6.0);
    // The far end is in the system audio, and its echo in the raw microphone: the two seconds
    // before the beeps, once the canceller has had the far end for a while.
    EXPECT_GT(energy(system->samples, 2.0, std::min(5.5, beeps)), 100.0);
    const double echoFrom = std::max(beeps - 2.5, 2.0);
    const double echoTo = beeps - 0.5;
    const double echo = energy(raw->samples, echoFrom, echoTo);
    EXPECT_GT(echo, 100.0);
    const double reduction = decibels(echo / energy(mic->samples, echoFrom, echoTo));
    std::printf("echo reduced by %.1f dB\n", reduction);
    // Through the loopback between the two null sinks the canceller takes out 11 dB and more in these
    // runs. Judged at fixed seconds, the stretch took in the first beeps whenever a busy machine
    // shifted the recording's seconds, and only 3 to 7 dB showed.
    EXPECT_GE(reduction, 2.0) << "the canceller takes the echo out of the microphone";
}

/*
 * Drives AudioCaptureEngine from start to stop, mostly over a SampleAudioInputDevice that plays
 * prepared frames and once over PulseAudio. A test sets up the device, connects its listeners,
 * starts the engine and usually waits with QTest::qWaitFor, which keeps the main thread's event
 * loop running. Chunks come on a thread other than the main one, while levels need that loop to
 * reach the main thread. Expected counts follow from the prepared frames, the buffer size and the
 * engine's 16 kHz mono output.
 */
#include "Services/Recording/AudioCaptureEngine.h"

#include "AudioSamples.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"
#include "Platform/WavFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using SampleFormat = AudioStreamFormat::SampleFormat;

// Collects what the engine hands out, from whichever thread it comes.
struct CaptureSink
{
    std::mutex mutex;
    QByteArray pcm;
    int chunks = 0;
    bool chunkOnMainThread = false;
    QList<float> levels;
    bool levelOffMainThread = false;

    // Both callbacks keep this object's address, so the sink must stay where it is for as long as
    // the engine can still call them.
    void attach(AudioCaptureEngine& engine)
    {
        engine.setOnChunk([this](const QByteArray& chunk) {
            std::lock_guard lock(mutex);
            pcm += chunk;
            ++chunks;
            chunkOnMainThread = chunkOnMainThread || QThread::currentThread() == qApp->thread();
        });
        // With the engine as context object, Qt runs this slot on the engine's own thread, here
        // the main one; levelOffMainThread records any call that breaks this.
        QObject::connect(&engine, &AudioCaptureEngine::levelCaptured, &engine, [this](float level) {
            levels << level;
            levelOffMainThread = levelOffMainThread || QThread::currentThread() != qApp->thread();
        });
    }

    std::vector<qint16> samples()
    {
        std::lock_guard lock(mutex);
        return AudioSamples::int16Samples(pcm);
    }
};

} // namespace

// A sine split into 10 ms buffers must come out as one unbroken 16 kHz sine: a converter rebuilt
// per buffer would leave steps at every boundary.
TEST(AudioCaptureEngineTest, StreamsOneUnbrokenSineFromTheLoudestChannel)
{
    const AudioStreamFormat format{48000, 2, SampleFormat::Float32};
    const float amplitude = 0.2f;
    // One second in buffers of 480 frames makes the 100 chunks expected below. Channel 1 carries
    // the 0.2 sine and is the one that must come out.
    SampleAudioInputDevice device(format, AudioSamples::sineFloat(format, 1.0, 440, amplitude, 1, 0.05f),
                                  480);
    AudioCaptureEngine engine(device);
    CaptureSink sink;
    sink.attach(engine);

    ASSERT_TRUE(engine.start().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.isFinished(); }, 10000));
    // A level reaches the main thread later than its chunk, so a finished device is not enough:
    // stopping here without this wait could leave fewer levels than chunks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.levels.size() == sink.chunks; }, 10000));
    engine.stop();

    const std::vector<qint16> out = sink.samples();
    EXPECT_EQ(sink.chunks, 100);
    EXPECT_FALSE(sink.chunkOnMainThread);
    EXPECT_FALSE(sink.levelOffMainThread);
    // The converter may hold back a few samples at start-up, so the count can fall short of 16000
    // but must not exceed it.
    EXPECT_GT(out.size(), 15900u);
    EXPECT_LE(out.size(), 16000u);
    EXPECT_EQ(engine.readStats().samples, qint64(out.size()));
    EXPECT_NEAR(double(engine.readStats().peakPreGain), amplitude * 32768.0, amplitude * 32768.0 * 0.03);

    // After the converter's start-up, neighbouring samples of a 440 Hz sine at 16 kHz differ by at
    // most 2*sin(pi*440/16000) of its (gained) amplitude.
    const double gainedAmplitude = amplitude * 32768.0 * CaptureBufferProcessor::kInputDigitalGain;
    // With the gain of 3.75 the amplitude is 0.2 * 32768 * 3.75 = 24576, below clipping, so the
    // largest step is about 24576 * 0.1726 = 4241, or 4453 with the 5% margin.
    const double maxStep = gainedAmplitude * 2 * std::sin(M_PI * 440 / 16000) * 1.05;
    for (size_t i = 200; i < out.size(); ++i) {
        ASSERT_LE(std::abs(int(out[i]) - int(out[i - 1])), maxStep) << "at sample " << i;
    }
    // The sine's RMS is about 0.141, and fifteen times that is 2.1, so the level sits at its cap.
    EXPECT_FLOAT_EQ(sink.levels.back(), 1.0f);
}

TEST(AudioCaptureEngineTest, StatisticsLiveAcrossStartAndStopUntilReset)
{
    const AudioStreamFormat format{16000, 1, SampleFormat::Int16};
    // Ten buffers of 1200 frames at the output rate already, so exactly 12000 samples come out and
    // the constant 15 is the peak before the gain.
    SampleAudioInputDevice device(format, AudioSamples::int16Frames(std::vector<qint16>(12000, 15)), 1200);
    AudioCaptureEngine engine(device);

    ASSERT_TRUE(engine.start().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.isFinished(); }, 10000));
    engine.stop();
    // A second stop in a row must change nothing, the statistics included.
    engine.stop();

    EXPECT_EQ(engine.readStats().samples, 12000);
    EXPECT_EQ(engine.readStats().peakPreGain, 15);
    ASSERT_TRUE(engine.start().has_value());
    engine.stop();
    // A lower bound only, because the second run may add samples before it is stopped; what
    // matters is that starting did not clear the count.
    EXPECT_GE(engine.readStats().samples, 12000);
    engine.resetStats();
    EXPECT_EQ(engine.readStats().samples, 0);
    EXPECT_EQ(engine.readStats().peakPreGain, 0);
}

TEST(AudioCaptureEngineTest, StartFailuresCarryTheDevicesDescription)
{
    const AudioStreamFormat format{48000, 1, SampleFormat::Float32};
    SampleAudioInputDevice device(format, AudioSamples::sineFloat(format, 0.1, 440, 0.1f), 480);
    AudioCaptureEngine engine(device);

    device.setOpenError(QStringLiteral("Connection refused"));
    auto opened = engine.start();
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error(),
              (AudioCaptureError{AudioCaptureError::Kind::DeviceFailed, "Connection refused"}));

    // The open error has to go first, or start() would fail there again and never reach the start
    // error.
    device.setOpenError(std::nullopt);
    device.setStartError(QStringLiteral("Device busy"));
    auto started = engine.start();
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error().description, QStringLiteral("Device busy"));

    // A format with no rate and no channels gives the converter nothing to work from, so start()
    // must report a failure.
    SampleAudioInputDevice silent(AudioStreamFormat{0, 0, SampleFormat::Float32}, {}, 480);
    AudioCaptureEngine noFormat(silent);
    EXPECT_FALSE(noFormat.start().has_value());
}

// Through the test session's PulseAudio: a tone played into the null sink reaches the engine
// from the default source (the sink's monitor).
TEST(AudioCaptureEngineTest, HearsWhatIsPlayedIntoThePulseAudioSink)
{
    PulseAudioInputDevice device;
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || !device.hasDefaultInput()) {
        GTEST_SKIP() << "needs the test session's PulseAudio (scripts/test-session)";
    }
    QTemporaryDir dir;
    const AudioStreamFormat toneFormat{48000, 1, SampleFormat::Float32};
    const QString wavPath = dir.filePath(QStringLiteral("tone.wav"));
    QFile wav(wavPath);
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(WavFile::encode(toneFormat, AudioSamples::sineFloat(toneFormat, 1.5, 440, 0.5f)));
    // Closing writes out what QFile still buffers, so paplay finds the whole tone.
    wav.close();

    AudioCaptureEngine engine(device);
    CaptureSink sink;
    sink.attach(engine);
    ASSERT_TRUE(engine.start().has_value());

    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=kestro_speaker"), wavPath});
    // The tone peaks near 0.5 * 32768 = 16384; a threshold of about half that ignores the silence
    // before it and still tolerates some loss of volume on the way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.readStats().peakPreGain > 8000; }, 20000));
    player.waitForFinished(20000);
    engine.stop();

    EXPECT_GT(sink.samples().size(), 8000u);
    EXPECT_FALSE(sink.levels.isEmpty());
}

// Levels cross to the main thread once per display frame: chunks captured before the first frame
// arrive together, each with its own level, followed by a single frame call.
TEST(AudioCaptureEngineTest, LevelsCapturedBetweenTwoFramesArriveTogether)
{
    const AudioStreamFormat format{16000, 1, SampleFormat::Int16};
    // 32000 samples in buffers of 320 give the 100 levels expected below.
    SampleAudioInputDevice device(format, AudioSamples::int16Frames(std::vector<qint16>(32000, 1000)), 320);
    AudioCaptureEngine engine(device);
    QList<float> levels;
    int frames = 0;
    QObject::connect(&engine, &AudioCaptureEngine::levelCaptured, &engine,
                     [&](float level) { levels << level; });
    QObject::connect(&engine, &AudioCaptureEngine::levelFrameEnded, &engine, [&] { ++frames; });

    ASSERT_TRUE(engine.start().has_value());
    // The main thread runs no event before every buffer has gone through.
    while (!device.isFinished()) {
        // Sleeping, unlike qWaitFor, handles no events, so the levels pile up; handling events
        // here would let several frames run and split them.
        QThread::msleep(1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames > 0; }, 10000));
    engine.stop();

    EXPECT_EQ(frames, 1);
    ASSERT_EQ(levels.size(), 100);
    EXPECT_NEAR(levels.back(), 15.0f * 1000.0f / 32768.0f, 1e-3);
}

// The display frames run only while levels come: a capture whose device has nothing more to give
// leaves no frame clock running.
TEST(AudioCaptureEngineTest, NoFrameRunsWhileNoChunkComes)
{
    const AudioStreamFormat format{16000, 1, SampleFormat::Int16};
    SampleAudioInputDevice device(format, AudioSamples::int16Frames(std::vector<qint16>(3200, 1000)), 320);
    AudioCaptureEngine engine(device);
    QList<float> levels;
    QObject::connect(&engine, &AudioCaptureEngine::levelCaptured, &engine,
                     [&](float level) { levels << level; });

    ASSERT_TRUE(engine.start().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.isFinished() && levels.size() == 10; }, 10000));

    // The engine is still started here, so it must be the lack of levels that ends the framing,
    // not stop().
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.isFramingLevels(); }, 2000));
    engine.stop();
    EXPECT_EQ(levels.size(), 10);
}

/*
 * Drives MeetingAudioRecorder with hand-fed devices and a fake file factory, and checks which
 * files it creates, what samples they get and how it reports errors. A test starts the recorder on
 * a mix path, delivers frames to the microphone and system devices, then calls stop() and reads
 * the result and the fake files. Mixing runs on a thread of its own, so callbacks count with
 * atomics or lock a mutex, and failures are awaited with a timeout. Sample counts are compared
 * after stop(), which writes out what still waits.
 */
#include "Services/Meeting/MeetingAudioRecorder.h"
#include "ManualAudioInputDevice.h"
#include "Platform/Fake/FakeAudioFileFactory.h"
#include "Platform/InstallLayout.h"
#include "Platform/Modules/OnDemand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

// Three frames of this format become one at the files' 16 kHz.
const AudioStreamFormat kStereo48k{48000, 2, AudioStreamFormat::SampleFormat::Float32};
const AudioStreamFormat kMono16k{16000, 1, AudioStreamFormat::SampleFormat::Float32};

// Interleaved frames whose first channel is `first` and every other channel `other`.
std::vector<float> frames(const AudioStreamFormat& format, qsizetype count, float first, float other = 0.0f)
{
    std::vector<float> samples(std::size_t(count * format.channelCount), other);
    for (qsizetype i = 0; i < count; ++i) {
        samples[std::size_t(i * format.channelCount)] = first;
    }
    return samples;
}

// The recorder owns the devices; mic and system are plain pointers that dangle once it is gone,
// and system is null without system audio. The recorder is declared last and so destroyed first,
// while the factory it refers to still exists.
struct Fixture
{
    explicit Fixture(AudioStreamFormat micFormat = kMono16k, bool withSystem = true)
    {
        auto micDevice = std::make_unique<ManualAudioInputDevice>(micFormat);
        mic = micDevice.get();
        std::unique_ptr<ManualAudioInputDevice> systemDevice;
        if (withSystem) {
            systemDevice = std::make_unique<ManualAudioInputDevice>(kMono16k);
            system = systemDevice.get();
        }
        recorder =
            std::make_unique<MeetingAudioRecorder>(std::move(micDevice), std::move(systemDevice), files);
    }

    // The Meetings/m1 folders are not made here, so start() has to create them. An empty name
    // gives the folder itself.
    QString path(const QString& name) const { return dir.path() + QLatin1String("/Meetings/m1/") + name; }

    QTemporaryDir dir;
    FakeAudioFileFactory files;
    ManualAudioInputDevice* mic = nullptr;
    ManualAudioInputDevice* system = nullptr;
    std::unique_ptr<MeetingAudioRecorder> recorder;
};

} // namespace

TEST(MeetingAudioRecorder, NamesTheOtherFilesAfterTheMixFile)
{
    // The suffix is the file name without its extension and with every "audio" taken out:
    // "audio-audio-1" leaves "--1", while "take" has nothing to remove. The other names are built
    // from it, as in "mic" + "-0".
    const struct
    {
        const char* mix;
        const char* suffix;
    } cases[] = {{"audio-0.m4a", "-0"},
                 {"take.m4a", "take"},
                 {"audio.m4a", ""},
                 {"audio-audio-1.m4a", "--1"},
                 {"audio-0.caf", "-0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingAudioRecorder::fileSuffix(QLatin1String("/m/") + QLatin1String(c.mix)),
                  QLatin1String(c.suffix))
            << c.mix;
    }
}

TEST(MeetingAudioRecorder, StartCreatesAPrivateFolderAndTheFourFiles)
{
    Fixture f;
    ASSERT_TRUE(f.recorder->start(f.path("audio-0.m4a")));
    EXPECT_TRUE(f.recorder->hasSystemAudio());
    // The order counts: mix, microphone, system, then the raw microphone file.
    EXPECT_EQ(f.files.createdPaths(), QStringList({f.path("audio-0.m4a"), f.path("mic-0.m4a"),
                                                   f.path("system-0.m4a"), f.path("mic_raw-0.wav")}));
    EXPECT_EQ(f.files.file(f.path("audio-0.m4a")).bitRate, 32000);
    EXPECT_EQ(f.files.file(f.path("mic_raw-0.wav")).format, AudioFileFactory::Format::Wav);
    // Both new levels are checked, the outer folder as well as the meeting's own.
    for (const QString& folder : {f.dir.path() + QLatin1String("/Meetings"), f.path(QString())}) {
        const auto permissions = QFileInfo(folder).permissions();
        EXPECT_EQ(permissions & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            << qPrintable(folder);
        // 0x0070 holds the group bits and 0x0007 those of others.
        EXPECT_EQ(permissions & 0x0077, 0) << "no access for group or others: " << qPrintable(folder);
    }
    f.recorder->stop();
}

// Debuggers and top -H tell the mixing thread by its name (cut to 15 bytes by the kernel).
TEST(MeetingAudioRecorder, TheMixingThreadIsNamedWhileItRuns)
{
    const auto threadNames = [] {
        QStringList names;
        for (const QFileInfo& task :
             QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(task.filePath() + QStringLiteral("/comm"));
            // A thread may end between the listing and the read; its entry then cannot be opened
            // and is passed over.
            if (comm.open(QIODevice::ReadOnly)) {
                names.append(QString::fromUtf8(comm.readAll().trimmed()));
            }
        }
        return names;
    };
    Fixture f;
    ASSERT_TRUE(f.recorder->start(f.path("audio-0.m4a")));
    // The new thread may not have set its name yet when start() returns, hence the wait.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return threadNames().contains(QStringLiteral("kestro.meeting-")); }, 10000));
    f.recorder->stop();
    // No wait here: the thread must be gone by the time stop() returns.
    EXPECT_FALSE(threadNames().contains(QStringLiteral("kestro.meeting-")));
}

TEST(MeetingAudioRecorder, AMicrophoneWithoutFormatFailsAndLeavesNoFiles)
{
    // The device opens without an error but reports 0 Hz and 0 channels, so the recorder itself
    // has to turn the format down.
    Fixture f(AudioStreamFormat{0, 0, AudioStreamFormat::SampleFormat::Float32});
    const auto started = f.recorder->start(f.path("audio-0.m4a"));
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().description(), QStringLiteral("Микрофон недоступен: no input format"));
    for (const QString& name : {"audio-0.m4a", "mic-0.m4a", "system-0.m4a", "mic_raw-0.wav"}) {
        EXPECT_FALSE(QFileInfo::exists(f.path(name))) << qPrintable(name);
    }
    EXPECT_FALSE(f.system->isRunning());
    // After a failed start there is no recording to stop, so stop() gives no result.
    EXPECT_FALSE(f.recorder->stop());
}

TEST(MeetingAudioRecorder, AFileThatCannotBeCreatedFailsTheStart)
{
    Fixture f;
    // The third file in the order fails: two were created before it, the raw file is never tried,
    // and the mix file already open must be closed.
    f.files.failCreating(f.path("system-0.m4a"));
    const auto started = f.recorder->start(f.path("audio-0.m4a"));
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().description(),
              QStringLiteral("Не удалось создать файл записи: Permission denied"));
    EXPECT_EQ(f.files.createdPaths(), QStringList({f.path("audio-0.m4a"), f.path("mic-0.m4a")}));
    EXPECT_TRUE(f.files.file(f.path("audio-0.m4a")).closed);
    EXPECT_FALSE(f.mic->isRunning());
}

// Where the module that writes the files is missing (the loader pointed at a folder without it),
// the start fails in the interface's language, naming the module, and leaves nothing behind: in
// Russian without a table, wholly in English with the English one.
TEST(MeetingAudioRecorder, WithoutTheFilesModuleTheStartSaysSoInTheInterfacesLanguage)
{
    const struct
    {
        const char* table;
        const char* expected;
    } cases[] = {
        {nullptr, "Не удалось создать файл записи: модуль %1/kestro-ffmpeg.so недоступен"},
        {"kestro_en.qm",
         "Couldn’t create the recording file: the module %1/kestro-ffmpeg.so is not available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table ? c.table : "no table");
        QTranslator table;
        if (c.table) {
            ASSERT_TRUE(table.load(InstallLayout::current().translationsDir() + QLatin1Char('/') +
                                   QLatin1String(c.table)));
            QCoreApplication::installTranslator(&table);
        }
        QTemporaryDir empty;
        // The module is looked for in an empty folder, so loading it fails, and that folder's path
        // is what replaces %1 in the expected text.
        PlatformModule ffmpeg(QStringLiteral("kestro-ffmpeg"), empty.path());
        OnDemandAudioFileFactory files(ffmpeg);
        auto mic = std::make_unique<ManualAudioInputDevice>(kMono16k);
        ManualAudioInputDevice* microphone = mic.get();
        MeetingAudioRecorder recorder(std::move(mic), nullptr, files);
        const QString mix = empty.filePath(QStringLiteral("Meetings/m1/audio-0.m4a"));

        const auto started = recorder.start(mix);
        // Read while the translator is still installed, so the text comes out in this case's
        // language. The translator is removed before the assertions, which may leave the test
        // early.
        const QString description = started ? QString() : started.error().description();
        QCoreApplication::removeTranslator(&table);

        ASSERT_FALSE(started);
        EXPECT_EQ(description, QString::fromUtf8(c.expected).arg(empty.path()));
        EXPECT_FALSE(QFileInfo::exists(mix));
        EXPECT_FALSE(microphone->isRunning());
    }
}

// The raw file is an extra: without it the recording starts and runs as usual, and 1600 frames
// still count as 0.1 seconds.
TEST(MeetingAudioRecorder, ARawFileThatCannotBeCreatedIsNoFailure)
{
    Fixture f;
    f.files.failCreating(f.path("mic_raw-0.wav"));
    EXPECT_TRUE(f.recorder->start(f.path("audio-0.m4a")));
    f.mic->deliver(frames(kMono16k, 1600, 0.25f));
    f.system->deliver(frames(kMono16k, 1600, 0.0f));
    const auto result = f.recorder->stop();
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->durationSeconds, 0.1);
}

TEST(MeetingAudioRecorder, SystemAudioThatCannotOpenLeavesAMicrophoneRecording)
{
    Fixture f;
    // Set before start(), which is when the device is opened.
    f.system->setOpenError(QStringLiteral("No such entity"));
    std::atomic<int> systemChunks = 0;
    QList<int> micChunkSizes;
    std::mutex mutex;
    f.recorder->setOnSystemPCM16([&](const QByteArray&) { ++systemChunks; });
    f.recorder->setOnMicPCM16([&](const QByteArray& chunk) {
        const std::lock_guard lock(mutex);
        micChunkSizes.append(int(chunk.size()));
    });
    ASSERT_TRUE(f.recorder->start(f.path("audio-0.m4a")));
    EXPECT_FALSE(f.recorder->hasSystemAudio());
    f.mic->deliver(frames(kMono16k, 1700, 0.5f));
    const auto result = f.recorder->stop();
    ASSERT_TRUE(result);
    // Without system audio the result names no separate tracks, although both files are still
    // written, the system one as silence.
    EXPECT_FALSE(result->micFileURL);
    EXPECT_FALSE(result->systemFileURL);
    EXPECT_EQ(systemChunks.load(), 0);
    // Recording goes in blocks of 160 frames (10 ms), and stop() fills up the last one: 1700
    // frames need 11 blocks, which makes 1760.
    EXPECT_DOUBLE_EQ(result->durationSeconds, 1760.0 / 16000.0);
    const auto system = f.files.file(f.path("system-0.m4a")).samples;
    EXPECT_EQ(system, std::vector<float>(1760, 0.0f));
    EXPECT_EQ(f.files.file(f.path("mic-0.m4a")).samples, f.files.file(f.path("mic_raw-0.wav")).samples);
    int total = 0;
    for (const int size : micChunkSizes) {
        // One block of 160 samples at two bytes each is 320 bytes; a chunk may hold several
        // blocks.
        EXPECT_EQ(size % 320, 0);
        total += size;
    }
    EXPECT_EQ(total, 1760 * 2);
}

TEST(MeetingAudioRecorder, TakesTheFirstChannelResampledToSixteenKilohertz)
{
    Fixture f(kStereo48k);
    ASSERT_TRUE(f.recorder->start(f.path("audio-0.m4a")));
    // Each round is 100 ms on both devices: 4800 frames at 48 kHz and 1600 at 16 kHz.
    for (int i = 0; i < 10; ++i) {
        f.mic->deliver(frames(kStereo48k, 4800, 0.5f, -0.9f));
        f.system->deliver(frames(kMono16k, 1600, 0.0f));
    }
    const auto result = f.recorder->stop();
    ASSERT_TRUE(result);
    const auto raw = f.files.file(f.path("mic_raw-0.wav")).samples;
    // Ten rounds make 16000 frames; the lower bound leaves room for what the resampler holds back.
    ASSERT_GE(raw.size(), 15000u);
    // Averaging both channels would give (0.5 - 0.9) / 2 = -0.2, far outside the tolerance.
    EXPECT_NEAR(raw[8000], 0.5f, 0.01f) << "the first channel, never a downmix";
    EXPECT_NEAR(result->micPeak, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(result->systemPeak, 0.0f);
    ASSERT_TRUE(result->micFileURL);
    EXPECT_EQ(*result->micFileURL, f.path("mic-0.m4a"));
    EXPECT_EQ(*result->systemFileURL, f.path("system-0.m4a"));
}

TEST(MeetingAudioRecorder, EveryFileGetsTheSameFramesAndTheMixHoldsBothChannels)
{
    Fixture f;
    ASSERT_TRUE(f.recorder->start(f.path("audio.m4a")));
    f.mic->deliver(frames(kMono16k, 3200, 0.0f));
    f.system->deliver(frames(kMono16k, 3200, 0.4f));
    const auto result = f.recorder->stop();
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->durationSeconds, 0.2);
    // The mix is called "audio.m4a", so the suffix is empty and the other names carry no number.
    for (const QString& name : {"audio.m4a", "mic.m4a", "system.m4a", "mic_raw.wav"}) {
        EXPECT_EQ(f.files.file(f.path(name)).samples.size(), 3200u) << qPrintable(name);
        EXPECT_TRUE(f.files.file(f.path(name)).closed) << qPrintable(name);
    }
    const auto mix = f.files.file(f.path("audio.m4a")).samples;
    // The microphone is silent, so the mix should be at the system's level.
    EXPECT_NEAR(mix[3000], 0.4f, 0.02f);
    EXPECT_NEAR(result->systemPeak, 0.4f, 0.001f);
}

TEST(MeetingAudioRecorder, PausingDropsWhatWaitsAndWhatArrives)
{
    Fixture f(kMono16k, false);
    ASSERT_TRUE(f.recorder->start(f.path("audio-0.m4a")));
    // deliver() runs on this thread, so the first block surely arrives during the pause and the
    // second after it. Had the first counted, the duration would be 0.2 and the peak 0.9.
    f.recorder->setPaused(true);
    f.mic->deliver(frames(kMono16k, 1600, 0.9f));
    f.recorder->setPaused(false);
    f.mic->deliver(frames(kMono16k, 1600, 0.2f));
    const auto result = f.recorder->stop();
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->durationSeconds, 0.1);
    EXPECT_NEAR(result->micPeak, 0.2f, 0.001f) << "the paused audio never counted";
}

TEST(MeetingAudioRecorder, AFailedWriteEndsTheRecordingOnce)
{
    Fixture f;
    std::atomic<int> failures = 0;
    QString description;
    f.recorder->setOnFailure([&](const MeetingRecorderError& error) {
        // Stored before the counter goes up, so a test that sees the count at 1 can read the text.
        description = error.description();
        ++failures;
    });
    ASSERT_TRUE(f.recorder->start(f.path("audio-0.m4a")));
    // Set after start(), so the file is created normally and only writing to it fails.
    f.files.failWriting(f.path("mic-0.m4a"));
    f.mic->deliver(frames(kMono16k, 1600, 0.1f));
    f.system->deliver(frames(kMono16k, 1600, 0.1f));
    QTRY_COMPARE_WITH_TIMEOUT(failures.load(), 1, 5000);
    // Audio that arrives after the failure must neither reach the files nor report a second
    // failure.
    f.mic->deliver(frames(kMono16k, 1600, 0.1f));
    f.system->deliver(frames(kMono16k, 1600, 0.1f));
    const auto result = f.recorder->stop();
    ASSERT_TRUE(result);
    EXPECT_EQ(failures.load(), 1);
    EXPECT_EQ(description, QStringLiteral("Не удалось создать файл записи: No space left on device"));
    // The mix is written ahead of the microphone file, so it has the first 1600 frames though that
    // file refused them; the second delivery adds nothing.
    EXPECT_EQ(f.files.file(f.path("audio-0.m4a")).samples.size(), 1600u) << "written before the failure";
    EXPECT_TRUE(f.files.file(f.path("audio-0.m4a")).closed);
}

TEST(MeetingAudioRecorder, AMicrophoneThatGoesAwayEndsTheRecording)
{
    Fixture f;
    std::atomic<int> failures = 0;
    f.recorder->setOnFailure([&](const MeetingRecorderError& error) {
        EXPECT_EQ(error.kind, MeetingRecorderError::Kind::Microphone);
        ++failures;
    });
    ASSERT_TRUE(f.recorder->start(f.path("audio-0.m4a")));
    f.mic->end();
    QTRY_COMPARE_WITH_TIMEOUT(failures.load(), 1, 5000);
    // A recording ended by a lost device still has to be stopped, and gives a result even though
    // no audio arrived.
    EXPECT_TRUE(f.recorder->stop());
}

TEST(MeetingAudioRecorder, StopsOnceAndTheDestructorStopsARunningRecorder)
{
    Fixture f;
    ASSERT_TRUE(f.recorder->start(f.path("audio-0.m4a")));
    // Declared before the second fixture and so outlives its recorder, whose destructor may still
    // call back.
    std::atomic<int> levels = 0;
    f.recorder->setOnLevel([&](float) { ++levels; });
    f.mic->deliver(frames(kMono16k, 1600, 0.1f));
    EXPECT_TRUE(f.recorder->stop());
    EXPECT_FALSE(f.recorder->stop());

    Fixture running;
    ASSERT_TRUE(running.recorder->start(running.path("audio-0.m4a")));
    running.recorder->setOnLevel([&](float) { ++levels; });
    running.mic->deliver(frames(kMono16k, 1600, 0.1f));
    // Only the recorder is destroyed; the fake factory stays, so the files can be examined. All
    // 1600 delivered frames must be there, as after a normal stop().
    running.recorder.reset();
    EXPECT_TRUE(running.files.file(running.path("audio-0.m4a")).closed);
    EXPECT_EQ(running.files.file(running.path("audio-0.m4a")).samples.size(), 1600u);
}

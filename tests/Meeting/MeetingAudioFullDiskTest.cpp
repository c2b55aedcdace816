/*
 * Records a tone through the real FFmpeg writers under a lowered file size limit until a write
 * fails, then checks that the failure is reported and that the files still decode. The limit takes
 * effect after the recorder has started and stays in force through stop(), so closing the files
 * has to work under it too.
 */
#include "ManualAudioInputDevice.h"
#include "MediaProbe.h"
#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Services/Meeting/MeetingAudioRecorder.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/resource.h>

// A file size limit stands for a full disk: writes beyond it fail as they would with no space left.
namespace {

// Applies to the whole process while the object lives, so other files written meanwhile are
// limited too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // SIGXFSZ ends the process by default. Ignored, it lets the write fail with an error
        // instead, so this comes before the limit is lowered.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        // Only the soft limit changes; the hard one stays, so the destructor can raise the soft
        // limit again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

TEST(MeetingAudioFullDisk, EndsTheRecordingAndKeepsWhatWasWrittenPlayable)
{
    const AudioStreamFormat mono{16000, 1, AudioStreamFormat::SampleFormat::Float32};
    QTemporaryDir dir;
    FFmpegAudioFileFactory files;
    auto micDevice = std::make_unique<ManualAudioInputDevice>(mono);
    ManualAudioInputDevice* mic = micDevice.get();
    MeetingAudioRecorder recorder(std::move(micDevice), nullptr, files);
    std::atomic<int> failures = 0;
    recorder.setOnFailure([&](const MeetingRecorderError&) { ++failures; });
    const QString mixPath = dir.filePath(QStringLiteral("audio-0.m4a"));
    ASSERT_TRUE(recorder.start(mixPath));

    // The raw WAVE file grows by 32000 bytes a second and reaches 65536 bytes after about 2
    // seconds. At 32 kbit/s the mix needs about 4000 bytes a second and stays well below.
    const FileSizeLimit limit(64 * 1024);
    // 1600 samples hold exactly 50 periods of 500 Hz, so repeated blocks join without a step.
    std::vector<float> tone(1600);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = 0.3f * float(std::sin(2.0 * M_PI * 500.0 * double(i) / 16000.0));
    }
    // At most 6 seconds of audio, about three times what the limit allows in the raw file; the
    // wait gives the recorder time to write between blocks.
    for (int i = 0; i < 60 && failures.load() == 0; ++i) {
        mic->deliver(tone);
        QTest::qWait(20);
    }
    QTRY_COMPARE_WITH_TIMEOUT(failures.load(), 1, 10000);
    const auto result = recorder.stop();
    ASSERT_TRUE(result);

    const auto raw = MediaProbe::audio(dir.filePath(QStringLiteral("mic_raw-0.wav")));
    ASSERT_TRUE(raw) << "the WAVE file is whole up to the failure";
    EXPECT_GT(raw->durationSeconds, 1.0);
    EXPECT_LE(result->durationSeconds, raw->durationSeconds) << "the block that failed is not counted";
    const auto mix = MediaProbe::audio(mixPath);
    ASSERT_TRUE(mix) << "the AAC file stays playable";
    EXPECT_GT(mix->durationSeconds, 0.5);
}

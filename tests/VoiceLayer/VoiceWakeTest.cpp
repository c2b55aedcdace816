#include "Services/VoiceLayer/VoiceWake.h"

#include "Platform/SampleAudio/SampleAudioInputDevice.h"

#include "AudioSamples.h"
#include "LogCapture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Blocks of 2048 frames at the given amplitudes (a 440 Hz sine), on two channels, the second silent.
QByteArray blocks(const std::vector<float>& amplitudes)
{
    std::vector<float> samples;
    for (const float amplitude : amplitudes) {
        for (int i = 0; i < VoiceWake::kBlockFrames; ++i) {
            samples.push_back(amplitude * float(std::sin(2 * M_PI * 440 * i / 16000.0)));
            samples.push_back(0);
        }
    }
    return AudioSamples::floatFrames(samples);
}

TEST(VoiceWakeTest, TwoLoudBlocksInARowWakeItOnce)
{
    // 15 × RMS of a sine of amplitude a is about 10.6 a: 0.02 is quiet, 0.05 loud.
    struct Case
    {
        const char* name;
        std::vector<float> amplitudes;
        bool wakes;
    };
    const QList<Case> cases = {
        {"quiet", {0.0f, 0.02f, 0.0f, 0.02f}, false},
        {"loud blocks apart", {0.05f, 0.0f, 0.05f, 0.0f, 0.05f}, false},
        {"two loud blocks in a row", {0.0f, 0.05f, 0.05f, 0.0f}, true},
    };
    const AudioStreamFormat format{16000, 2, AudioStreamFormat::SampleFormat::Float32};
    // Buffers that do not line up with the blocks, and buffers of the size the detector asks for,
    // in which the loud blocks and the quiet ones around them come at once.
    for (const int bufferFrames : {1000, VoiceWake::kBufferFrames})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(bufferFrames);
            LogCapture log("kestro.VoiceLayer");
            SampleAudioInputDevice device(format, blocks(c.amplitudes), bufferFrames);
            VoiceWake wake(device);
            int woke = 0;
            wake.start([&] { ++woke; });
            ASSERT_TRUE(wake.isArmed());
            // The microphone's thread says it listens once the capture has started.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return device.isFinished() && !log.messages().isEmpty(); }, 5000));
            // The wake-up the capture thread posted, if any, arrives.
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(woke, c.wakes ? 1 : 0);
            EXPECT_EQ(wake.isArmed(), !c.wakes);
            QStringList expected{QStringLiteral("ожидание: слушаю микрофон на устройстве")};
            if (c.wakes)
                expected.append(QStringLiteral("ожидание: слышу голос — снова слушаю"));
            EXPECT_EQ(log.messages(), expected);
        }
}

TEST(VoiceWakeTest, AMicrophoneThatCannotStartLeavesItDisarmed)
{
    const AudioStreamFormat format{16000, 1, AudioStreamFormat::SampleFormat::Int16};
    SampleAudioInputDevice device(format, QByteArray(4096, 0), 2048);
    device.setStartError(QStringLiteral("устройство занято"));
    VoiceWake wake(device);
    QSignalSpy unavailable(&wake, &VoiceWake::unavailable);
    LogCapture log("kestro.VoiceLayer");
    wake.start([] {});
    ASSERT_TRUE(unavailable.wait(5000));
    EXPECT_FALSE(wake.isArmed());
    // One line, at error level.
    EXPECT_EQ(log.messages(),
              QList<QString>{QStringLiteral("ожидание: микрофон не стартовал — устройство занято")});
    EXPECT_EQ(log.types(), QList<QtMsgType>{QtCriticalMsg});
}

// An input that answers only after a while, on whichever thread asks: it tells which one did.
class SlowInputDevice : public SampleAudioInputDevice
{
public:
    using SampleAudioInputDevice::SampleAudioInputDevice;

    Result<AudioStreamFormat, QString> open(int framesPerBuffer) override
    {
        std::unique_lock lock(m_mutex);
        m_openedOn = QThread::currentThread();
        m_asked.notify_all();
        // Bounded, so that a caller on the main thread is found out rather than stuck.
        m_answer.wait_for(lock, std::chrono::seconds(3), [this] { return m_mayAnswer; });
        return SampleAudioInputDevice::open(framesPerBuffer);
    }

    QThread* waitForOpen()
    {
        std::unique_lock lock(m_mutex);
        m_asked.wait_for(lock, std::chrono::seconds(5), [this] { return m_openedOn != nullptr; });
        return m_openedOn;
    }

    void answer()
    {
        std::lock_guard lock(m_mutex);
        m_mayAnswer = true;
        m_answer.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_asked;
    std::condition_variable m_answer;
    QThread* m_openedOn = nullptr;
    bool m_mayAnswer = false;
};

// Arming asks the sound server about the microphone off the main thread: start() returns while the
// question is still unanswered, and the voice wakes it once the answer came.
TEST(VoiceWakeTest, OpensTheMicrophoneOffTheMainThread)
{
    const AudioStreamFormat format{16000, 2, AudioStreamFormat::SampleFormat::Float32};
    SlowInputDevice device(format, blocks({0.05f, 0.05f}), 1000);
    VoiceWake wake(device);
    int woke = 0;
    wake.start([&] { ++woke; });
    EXPECT_TRUE(wake.isArmed());
    QThread* askedOn = device.waitForOpen();
    ASSERT_NE(askedOn, nullptr) << "the microphone was never opened";
    EXPECT_NE(askedOn, QThread::currentThread());
    device.answer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return woke == 1; }, 5000));
    EXPECT_FALSE(wake.isArmed());
}

// Started again while armed, it keeps listening and calls the callback of the later start.
TEST(VoiceWakeTest, AStartWhileArmedReplacesTheCallback)
{
    const AudioStreamFormat format{16000, 2, AudioStreamFormat::SampleFormat::Float32};
    SampleAudioInputDevice device(format, blocks({0.0f, 0.0f, 0.05f, 0.05f}), 1000,
                                  SampleAudioInputDevice::Pacing::RealTime);
    VoiceWake wake(device);
    int first = 0;
    int second = 0;
    wake.start([&] { ++first; });
    wake.start([&] { ++second; });
    ASSERT_TRUE(wake.isArmed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.isFinished(); }, 5000));
    // The wake-up the capture thread posted, if any, arrives.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

} // namespace

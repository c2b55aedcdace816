/*
 * Sends ten blocks of microphone samples through a recorder into a live session connected to a
 * local test server, then compares the peer's bytes with those the recorder's callback passed on.
 * The server accepts one fixed token, and the session must be ready before recording starts,
 * because audio sent earlier is dropped. The recorder is stopped before the session finishes, so
 * the last chunk still comes ahead of the end message.
 */
#include "CapturePeer.h"
#include "ManualAudioInputDevice.h"
#include "Platform/Fake/FakeAudioFileFactory.h"
#include "Services/Meeting/MeetingAudioRecorder.h"
#include "Services/Meeting/MeetingLiveSession.h"
#include "TestServer.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The recorder's microphone chunks, handed from its mixing thread to the live session, reach the
// server in order and whole, the last one before "capture_end".
namespace {

QCoro::Task<std::optional<QString>> acceptedToken()
{
    co_return QStringLiteral("road-token");
}

} // namespace

TEST(MeetingCaptureRoad, EveryChunkOfTheMicrophoneReachesTheServerBeforeTheEnd)
{
    TestServer server;
    ASSERT_TRUE(server.start());
    server.acceptToken(QStringLiteral("road-token"));
    CapturePeer peer(server);
    MeetingLiveSession session(
        QStringLiteral("mic"), server.wsBaseUrl(), [] { return acceptedToken(); },
        [](const MeetingLiveEvent&) {});
    session.start(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.isReady(); }, 10000));

    const AudioStreamFormat mono{16000, 1, AudioStreamFormat::SampleFormat::Float32};
    auto micDevice = std::make_unique<ManualAudioInputDevice>(mono);
    // The recorder takes ownership of the device below, so this plain pointer is valid only while
    // the recorder keeps it.
    ManualAudioInputDevice* mic = micDevice.get();
    QTemporaryDir dir;
    FakeAudioFileFactory files;
    MeetingAudioRecorder recorder(std::move(micDevice), nullptr, files);
    QByteArray handedOver;
    std::mutex mutex;
    recorder.setOnMicPCM16([&](const QByteArray& chunk) {
        {
            const std::lock_guard lock(mutex);
            handedOver += chunk;
        }
        session.send(chunk);
    });
    ASSERT_TRUE(recorder.start(dir.filePath(QStringLiteral("audio-0.m4a"))));
    // At 16 kHz a block of 1600 samples is 100 ms, so ten blocks make one second of audio.
    for (int i = 0; i < 10; ++i) {
        mic->deliver(std::vector<float>(1600, 0.01f * float(i)));
        QTest::qWait(30);
    }
    ASSERT_TRUE(recorder.stop());
    EXPECT_EQ(QCoro::waitFor(session.finish()), QStringLiteral("ref-1"));

    ASSERT_EQ(peer.connections().size(), 1);
    const auto& connection = peer.connections().first();
    EXPECT_EQ(connection.messageTypes.last(), QStringLiteral("capture_end"));
    // 16000 samples of two bytes each, 32000 bytes in total.
    EXPECT_EQ(connection.audio.size(), 16000 * 2);
    EXPECT_EQ(connection.audio, handedOver);
}

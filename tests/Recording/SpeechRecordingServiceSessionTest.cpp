#include "Services/Recording/SpeechRecordingService.h"

#include "AudioSamples.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"
#include "TestServer.h"
#include "TranscribePeer.h"
#include "WebSocketConversation.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using SampleFormat = AudioStreamFormat::SampleFormat;

constexpr int kCeilingMs = 20000;
const QString kToken = QStringLiteral("service-token");

class SpeechRecordingServiceSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kToken);
    }

    bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kCeilingMs); }

    TestServer server;
    TranscribePeer peer{server};
};

SampleAudioInputDevice* quietDevice(qint16 level, double seconds, SampleAudioInputDevice::Pacing pacing)
{
    const AudioStreamFormat format{16000, 1, SampleFormat::Int16};
    return new SampleAudioInputDevice(
        format, AudioSamples::int16Frames(std::vector<qint16>(size_t(seconds * 16000), level)), 320, pacing);
}

} // namespace

TEST_F(SpeechRecordingServiceSessionTest, FailuresOfTheSocketBecomeTheirErrorTextsAndStopTheRecording)
{
    struct Case
    {
        const char* name;
        QString base;
        QString token;
        std::function<void(WebSocketConversation&)> cut;
        const char* prefix;
    };
    const std::vector<Case> cases = {
        {"token refused", server.wsBaseUrl(), QStringLiteral("refused"), nullptr, "Ошибка подключения: "},
        {"nothing listening", QStringLiteral("ws://127.0.0.1:1"), kToken, nullptr, "Ошибка подключения: "},
        {"dropped mid-stream", server.wsBaseUrl(), kToken, [](WebSocketConversation& c) { c.drop(); },
         "Ошибка соединения: "},
        {"closed mid-stream", server.wsBaseUrl(), kToken, [](WebSocketConversation& c) { c.close(1011); },
         "Ошибка соединения: "},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SampleAudioInputDevice> device(
            quietDevice(500, 5.0, SampleAudioInputDevice::Pacing::RealTime));
        SpeechRecordingService service(*device, c.base);
        service.startRecording(c.token, QStringLiteral("auto"));
        ASSERT_TRUE(service.isRecording()) << c.name;
        if (c.cut) {
            ASSERT_TRUE(waitUntil([&] { return service.isSessionReady(); })) << c.name;
            c.cut(*peer.sessions().constLast().conversation);
        }
        ASSERT_TRUE(waitUntil([&] { return !service.isRecording(); })) << c.name;
        ASSERT_TRUE(service.errorMessage().has_value()) << c.name;
        EXPECT_TRUE(service.errorMessage()->startsWith(QString::fromUtf8(c.prefix)))
            << c.name << ": " << service.errorMessage()->toStdString();
        EXPECT_GT(service.errorMessage()->size(), QString::fromUtf8(c.prefix).size()) << c.name;
    }
}

TEST_F(SpeechRecordingServiceSessionTest, ServerErrorsShowTheirMessageAndTheRecordingGoesOn)
{
    TranscribePeer::Script script;
    script.errorAfterChunks = std::make_pair(2, QStringLiteral("Распознавание недоступно"));
    script.transcriptsAfterChunks = {{4, QStringLiteral("всё ещё слушаю")}};
    peer.setScript(script);
    std::unique_ptr<SampleAudioInputDevice> device(
        quietDevice(800, 3.0, SampleAudioInputDevice::Pacing::RealTime));
    SpeechRecordingService service(*device, server.wsBaseUrl());

    service.startRecording(kToken, QStringLiteral("ru"));
    ASSERT_TRUE(waitUntil([&] { return service.transcript() == QStringLiteral("всё ещё слушаю"); }));
    EXPECT_EQ(service.errorMessage(), QStringLiteral("Распознавание недоступно"));
    EXPECT_TRUE(service.isRecording());
    EXPECT_EQ(service.stopRecording(), QStringLiteral("всё ещё слушаю"));
}

TEST_F(SpeechRecordingServiceSessionTest, SilenceFromTheMicrophoneShowsTheHint)
{
    std::unique_ptr<SampleAudioInputDevice> device(
        quietDevice(4, 3.0, SampleAudioInputDevice::Pacing::Immediate));
    SpeechRecordingService service(*device, server.wsBaseUrl());

    service.startRecording(kToken, QStringLiteral("auto"));
    ASSERT_TRUE(waitUntil([&] { return service.errorMessage().has_value(); }));
    EXPECT_EQ(service.errorMessage(), SpeechRecordingService::kSilenceHintMessage);
    EXPECT_TRUE(service.isRecording());
    service.stopRecording();
}

// A stop before the socket is open still sends every captured chunk, then "end_session", from a
// session the service no longer follows; the next recording starts with none of the old audio.
TEST_F(SpeechRecordingServiceSessionTest, AStopBeforeTheHandshakeStillDeliversTheAudioAndTheEnd)
{
    std::unique_ptr<SampleAudioInputDevice> device(
        quietDevice(1000, 0.5, SampleAudioInputDevice::Pacing::Immediate));
    SpeechRecordingService service(*device, server.wsBaseUrl());

    service.startRecording(kToken, QStringLiteral("auto"));
    ASSERT_TRUE(waitUntil([&] { return device->isFinished(); }));
    service.stopRecording();
    ASSERT_TRUE(waitUntil([&] { return peer.sessions().value(0).ended; }));
    ASSERT_TRUE(waitUntil([&] { return !peer.sessions().at(0).conversation->isConnected(); }));

    const TranscribePeer::Session& first = peer.sessions().at(0);
    EXPECT_EQ(first.audio.size(), 0.5 * 16000 * 2);
    EXPECT_EQ(first.messageTypes.first(), QStringLiteral("start_session"));
    EXPECT_EQ(first.messageTypes.last(), QStringLiteral("end_session"));

    service.startRecording(kToken, QStringLiteral("auto"));
    ASSERT_TRUE(waitUntil([&] { return device->isFinished() && peer.sessions().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return peer.sessions().at(1).audio.size() == 0.5 * 16000 * 2; }));
    service.stopRecording();
    ASSERT_TRUE(waitUntil([&] { return peer.sessions().at(1).ended; }));
    EXPECT_EQ(peer.sessions().at(1).audio.size(), 0.5 * 16000 * 2);
}

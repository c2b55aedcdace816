#include "Services/Recording/SpeechRecordingService.h"

#include "AudioSamples.h"
#include "Core/Base/LevelSmoothing.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"
#include "TestServer.h"
#include "TranscribePeer.h"
#include "WebSocketConversation.h"

#include <QCoroTask>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using SampleFormat = AudioStreamFormat::SampleFormat;

constexpr int kSessionCeilingMs = 20000;
const QString kToken = QStringLiteral("service-token");

class SpeechRecordingServiceSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kToken);
    }

    bool waitUntil(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, kSessionCeilingMs);
    }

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

// The level is smoothed per buffer but published once per display frame: a hundred buffers
// captured before the first frame make one notification, carrying the level all hundred give.
TEST_F(SpeechRecordingServiceSessionTest, TheLevelIsPublishedOncePerDisplayFrameNotPerBuffer)
{
    std::unique_ptr<SampleAudioInputDevice> device(
        quietDevice(1000, 2.0, SampleAudioInputDevice::Pacing::Immediate));
    SpeechRecordingService service(*device, server.wsBaseUrl());
    QList<float> published;
    QObject::connect(&service, &SpeechRecordingService::micAmplitudeChanged,
                     [&](float level) { published << level; });

    service.startRecording(kToken, QStringLiteral("auto"));
    ASSERT_TRUE(service.isRecording());
    // The main thread runs no event before every buffer has gone through.
    while (!device->isFinished()) {
        QThread::msleep(1);
    }
    ASSERT_TRUE(waitUntil([&] { return !published.isEmpty(); }));
    service.stopRecording();

    float expected = 0;
    for (int buffer = 0; buffer < 100; ++buffer) {
        expected = smoothedLevel(expected, 15.0f * 1000.0f / 32768.0f);
    }
    ASSERT_EQ(published.size(), 2);
    EXPECT_NEAR(published.first(), expected, 1e-3);
    EXPECT_EQ(published.last(), 0.0f);
}

// A main thread that falls behind by more than the queue holds loses the newest chunks, not the
// order: the capture thread drops what does not fit and counts it, the pump reports the count from
// the main thread and sends everything the queue kept.
TEST_F(SpeechRecordingServiceSessionTest, ChunksBeyondTheQueueAreDroppedCountedAndReported)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg &&
                QLatin1String(context.category) == QLatin1String("kestro.SpeechRecording")) {
                warnings << text;
            }
        });
    constexpr int kChunks = 4000;
    constexpr qsizetype kChunkBytes = 320 * 2;
    std::unique_ptr<SampleAudioInputDevice> device(
        quietDevice(1000, kChunks * 320 / 16000.0, SampleAudioInputDevice::Pacing::Immediate));
    SpeechRecordingService service(*device, server.wsBaseUrl());

    service.startRecording(kToken, QStringLiteral("auto"));
    while (!device->isFinished()) {
        QThread::msleep(1);
    }
    service.stopRecording();
    ASSERT_TRUE(waitUntil([&] { return peer.sessions().value(0).ended; }));
    qInstallMessageHandler(previous);

    ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
    const qsizetype dropped = warnings.first().section(QLatin1Char(' '), -1).toLongLong();
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(peer.sessions().at(0).audio.size(), (kChunks - dropped) * kChunkBytes);
}

// A recording whose microphone heard speech and for which the server sent no text fails with its
// own error (its card shows); one that held no speech, or whose text came, ends without an error,
// and so does one of a service that does not report it (the companion's), and one cut off with its
// text dropped (a new press, a new take).
TEST_F(SpeechRecordingServiceSessionTest, SpeechWithoutTextFailsAndAQuietRecordingEndsQuietly)
{
    struct Case
    {
        const char* name;
        // The microphone's constant sample: 1000 is a voice at the microphone (a level of 0.46),
        // 500 a loud room just under speech (0.23), 4 silence.
        qint16 level;
        bool serverAnswers;
        bool reports;
        std::optional<SpeechError::Kind> error;
        bool discarded = false;
    };
    const QList<Case> cases{
        {"speech, no text", 1000, false, true, SpeechError::Kind::Unrecognized},
        {"speech with its text", 1000, true, true, std::nullopt},
        {"a room just under speech", 500, false, true, std::nullopt},
        {"silence", 4, false, true, std::nullopt},
        {"speech, no text, not reported", 1000, false, false, std::nullopt},
        {"speech, no text, cut off", 1000, false, true, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranscribePeer::Script script;
        if (c.serverAnswers) {
            script.transcriptsAfterChunks = {{1, QStringLiteral("Проверка")}};
        }
        peer.setScript(script);
        const qsizetype session = peer.sessions().size();
        std::unique_ptr<SampleAudioInputDevice> device(
            quietDevice(c.level, 0.5, SampleAudioInputDevice::Pacing::Immediate));
        SpeechRecordingService service(*device, server.wsBaseUrl());
        service.setReportsUnrecognizedSpeech(c.reports);

        service.startRecording(kToken, QStringLiteral("auto"));
        ASSERT_TRUE(waitUntil([&] { return device->isFinished() && service.isSessionReady(); }));
        ASSERT_TRUE(waitUntil([&] { return peer.sessions().value(session).chunkCount > 0; }));
        if (c.serverAnswers) {
            ASSERT_TRUE(waitUntil([&] { return !service.transcript().isEmpty(); }));
        }
        QString text = service.transcript();
        if (c.discarded) {
            service.discardRecording();
        } else {
            text = service.stopRecording();
        }

        EXPECT_FALSE(service.isRecording());
        EXPECT_EQ(text.isEmpty(), !c.serverAnswers);
        EXPECT_EQ(service.error() ? std::optional(service.error()->kind) : std::nullopt, c.error);
        ASSERT_TRUE(waitUntil([&] { return peer.sessions().value(session).ended; }));
        ASSERT_TRUE(waitUntil([&] { return !peer.sessions().at(session).conversation->isConnected(); }));
    }
}

// A recording whose microphone has handed over nothing when the user lets go waits for its late
// audio; a stop meanwhile (a new press, a failure) ends it at once: the finish completes with the
// transcript, without the silent microphone's error, and the service records again.
TEST_F(SpeechRecordingServiceSessionTest, AStopWhileTheLateAudioIsAwaitedEndsTheFinishAtOnce)
{
    peer.setScript(TranscribePeer::Script{});
    std::unique_ptr<SampleAudioInputDevice> silentDevice(
        quietDevice(1000, 0, SampleAudioInputDevice::Pacing::Immediate));
    SpeechRecordingService service(*silentDevice, server.wsBaseUrl());
    service.setReportsUnrecognizedSpeech(true);
    const qsizetype session = peer.sessions().size();

    service.startRecording(kToken, QStringLiteral("auto"));
    ASSERT_TRUE(waitUntil([&] { return service.isSessionReady(); }));
    // Held for longer than a microphone on time can lag.
    QTest::qWait(SpeechRecordingService::kLateAudioMarginMs * 2);
    const auto text = std::make_shared<std::optional<QString>>();
    QCoro::connect(service.finishRecording(), &service, [text](const QString& value) { *text = value; });
    ASSERT_EQ(service.state(), SpeechRecordingService::State::Finishing);
    EXPECT_TRUE(service.isRecording());

    service.stopRecording();
    EXPECT_FALSE(service.isRecording());
    ASSERT_TRUE(waitUntil([&] { return text->has_value(); }));
    EXPECT_TRUE((*text)->isEmpty());
    EXPECT_FALSE(service.error().has_value());
    ASSERT_TRUE(waitUntil([&] { return peer.sessions().value(session).ended; }));

    service.prepareNewRecordingSession();
    service.startRecording(kToken, QStringLiteral("auto"));
    EXPECT_EQ(service.state(), SpeechRecordingService::State::Recording);
    service.stopRecording();
    EXPECT_EQ(service.state(), SpeechRecordingService::State::Idle);
}

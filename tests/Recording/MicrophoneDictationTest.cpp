#include "Services/Recording/SpeechRecordingService.h"

#include "AnsweringTranscribeServer.h"
#include "AudioSamples.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "TranscribePeer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace MicrophoneDictation {

namespace {

constexpr int kCeilingMs = 20000;
constexpr int kDictations = 8;
// A short press, as a user's quick dictation is: the microphone opens as the key goes down.
constexpr int kHoldMs = 1200;
// The pauses between the dictations grow by this much, so that over the run the presses fall at
// every moment of the sound server's longest mixing pass (two seconds), once each.
constexpr int kPauseStepMs = 250;
const QString kToken = QStringLiteral("dictation-token");

// Whether the speaker plays a stream now: the player has connected and is not paused.
bool speakerPlays()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    return pactl.waitForFinished(kCeilingMs) && !pactl.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

// Push-to-talk dictations one after another through the test session's microphone while a tone
// sounds into its speaker the whole time, as a user speaks through each press: every one of them
// must reach the server with the tone in its audio, at whatever moment the key went down. The
// microphone is the speaker's monitor; a sound server that mixed its speaker ahead of the clock
// would hand a recording opened in the middle of a pass no audio until the next pass, and a short
// press would reach the server empty.
TEST(MicrophoneDictationTest, EveryPressHeardOverAToneReachesTheServerWithIt)
{
    PulseAudioInputDevice device;
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || !device.hasDefaultInput()) {
        GTEST_SKIP() << "needs the test session's PulseAudio (scripts/test-session)";
    }
    AnsweringTranscribeServer answering;
    ASSERT_TRUE(answering.start(kToken, QStringLiteral("Проверка")));
    TranscribePeer& peer = answering.peer;
    SpeechRecordingService service(device, answering.server.wsBaseUrl());

    QTemporaryDir dir;
    const QString tonePath = dir.filePath(QStringLiteral("tone.wav"));
    const double toneSeconds =
        kDictations * (kHoldMs + kDictations * kPauseStepMs) / 1000.0 + kCeilingMs / 1000.0;
    ASSERT_TRUE(AudioSamples::writeToneWav(tonePath, {16000, 1, AudioStreamFormat::SampleFormat::Float32},
                                           toneSeconds, 440, 0.1f));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=kestro_speaker"), tonePath});
    ASSERT_TRUE(QTest::qWaitFor(speakerPlays, kCeilingMs)) << player.readAllStandardError().toStdString();

    for (int press = 0; press < kDictations; ++press) {
        QTest::qWait(press * kPauseStepMs);
        service.prepareNewRecordingSession();
        service.holdCapture();
        service.startRecording(kToken);
        ASSERT_TRUE(service.isRecording()) << service.errorMessage().value_or(QString()).toStdString();
        QTest::qWait(kHoldMs);
        service.stopRecording();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.sessions().value(press).ended; }, kCeilingMs));
    }
    // Every socket closed: nothing of the run is left open when the service and the server go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.sessions().constLast().conversation->isConnected(); },
                                kCeilingMs));
    player.kill();
    player.waitForFinished();

    int heard = 0;
    std::string sessions;
    for (const TranscribePeer::Session& session : peer.sessions()) {
        heard += session.heardSpeech ? 1 : 0;
        sessions += " " + std::to_string(session.audio.size() / 32) + (session.heardSpeech ? "ms+" : "ms-");
    }
    EXPECT_EQ(heard, kDictations) << "audio per dictation (+ with the tone):" << sessions;
}

} // namespace MicrophoneDictation

#include "Services/Dictation/HotkeyRecordingHandler.h"

#include "AsyncGate.h"
#include "AudioSamples.h"
#include "DictationRoad.h"
#include "GatedSelectionCapture.h"
#include "HistoryLog.h"
#include "OverlayLog.h"
#include "PastingResultHandler.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"
#include "Platform/UserDefaults.h"
#include "RecordingHotkeyMonitor.h"
#include "ScriptedCommandDetector.h"
#include "ScriptedTransformer.h"
#include "Services/Recording/CaptureBufferProcessor.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "StaticDictationSettings.h"
#include "StaticMeetingIndicator.h"
#include "TestServer.h"
#include "TranscribePeer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using SampleFormat = AudioStreamFormat::SampleFormat;

} // namespace

// A tone played into the test session's PulseAudio speaker reaches the server as 16 kHz audio
// while the key is down; the server's transcript is what the finished-dictation step pastes.
TEST(HotkeyRecordingHandlerTest, PressAudioTranscriptReleaseThroughPulseAudio)
{
    PulseAudioInputDevice device;
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || !device.hasDefaultInput()) {
        GTEST_SKIP() << "needs the test session's PulseAudio (scripts/test-session)";
    }
    DictationRoad road(device);
    TranscribePeer::Script script;
    script.transcriptsAfterChunks = {{2, QStringLiteral("Проверка")},
                                     {4, QStringLiteral("Проверка диктовки")}};
    road.peer.setScript(script);
    road.attach();
    ASSERT_TRUE(road.monitor.isArmed());

    const AudioStreamFormat toneFormat{48000, 1, SampleFormat::Float32};
    const QString wavPath = road.dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(AudioSamples::writeToneWav(wavPath, toneFormat, 2.0, 440, 0.1f));

    road.monitor.press();
    ASSERT_TRUE(road.waitUntil([&] { return road.speech.isRecording(); }));
    ASSERT_TRUE(road.waitUntil([&] { return road.speech.isSessionReady(); }));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=kestro_speaker"), wavPath});
    ASSERT_TRUE(
        road.waitUntil([&] { return road.speech.transcript() == QStringLiteral("Проверка диктовки"); }));
    ASSERT_TRUE(player.waitForFinished(kCeilingMs));
    road.monitor.release();
    ASSERT_TRUE(road.waitUntil([&] { return !road.pasted.isEmpty(); }));
    ASSERT_TRUE(road.waitUntil([&] { return road.peer.sessions().value(0).ended; }));

    EXPECT_EQ(road.pasted, (QStringList{"Проверка диктовки"}));
    EXPECT_EQ(road.history.entries.size(), 1);
    EXPECT_EQ(road.overlay.calls.mid(0, 2), (QStringList{"clearStop", "start:key"}));
    const TranscribePeer::Session& session = road.peer.sessions().at(0);
    EXPECT_EQ(session.messageTypes.first(), QStringLiteral("start_session"));
    EXPECT_EQ(session.messageTypes.last(), QStringLiteral("end_session"));
    EXPECT_FALSE(session.malformedChunk);

    // The tone is in what the server received: find its loudest half second.
    const std::vector<qint16> audio = AudioSamples::int16Samples(session.audio);
    ASSERT_GT(audio.size(), 16000u);
    const AudioSamples::SampleWindow tone = AudioSamples::loudestHalfSecond(audio);
    EXPECT_NEAR(tone.rms, 0.1 * 32768 * CaptureBufferProcessor::kInputDigitalGain / std::sqrt(2.0), 2000.0);
    EXPECT_NEAR(AudioSamples::crossingFrequency(tone.samples), 440.0, 10.0);
}

// With a sample source the server must receive exactly what the capture path makes of it; audio
// captured before the socket opened goes out first, in one burst.
TEST(HotkeyRecordingHandlerTest, TheServerReceivesExactlyTheCapturedAudio)
{
    const AudioStreamFormat format{48000, 2, SampleFormat::Float32};
    const QByteArray frames = AudioSamples::sineFloat(format, 0.8, 523.25, 0.3f, 1, 0.1f);
    const int framesPerBuffer = 2048;
    SampleAudioInputDevice device(format, frames, framesPerBuffer);
    DictationRoad road(device);
    TranscribePeer::Script script;
    script.transcriptsAfterChunks = {{5, QStringLiteral("до")}, {10, QStringLiteral("до ре")}};
    road.peer.setScript(script);
    road.attach();

    QByteArray expected;
    auto processor = std::move(*CaptureBufferProcessor::create(format));
    const qsizetype totalFrames = frames.size() / format.bytesPerFrame();
    int expectedChunks = 0;
    for (qsizetype frame = 0; frame < totalFrames; frame += framesPerBuffer) {
        const qsizetype count = std::min<qsizetype>(framesPerBuffer, totalFrames - frame);
        if (auto chunk = processor->process(
                AudioInputBuffer{frames.constData() + frame * format.bytesPerFrame(), count, format})) {
            expected += chunk->pcm;
            ++expectedChunks;
        }
    }

    road.monitor.press();
    ASSERT_TRUE(road.waitUntil([&] { return device.isFinished() && road.speech.isSessionReady(); }));
    ASSERT_TRUE(road.waitUntil([&] { return road.peer.sessions().value(0).chunkCount == expectedChunks; }));
    ASSERT_TRUE(road.waitUntil([&] { return road.speech.transcript() == QStringLiteral("до ре"); }));
    road.monitor.release();
    ASSERT_TRUE(road.waitUntil([&] { return road.peer.sessions().value(0).ended; }));
    ASSERT_TRUE(road.waitUntil([&] { return !road.pasted.isEmpty(); }));

    EXPECT_EQ(road.peer.sessions().at(0).audio, expected);
    EXPECT_EQ(road.peer.sessions().at(0).language, QStringLiteral("auto"));
    EXPECT_EQ(road.pasted, (QStringList{"до ре"}));
}

// A release that overtakes its own press (the key let go while the selection is still being
// read) hands over the empty text, not the previous dictation's, and the late press starts
// nothing and keeps no selection.
TEST(HotkeyRecordingHandlerTest, AReleaseBeforeItsPressStartedHandsOverNothing)
{
    const AudioStreamFormat format{16000, 1, SampleFormat::Int16};
    SampleAudioInputDevice device(format, AudioSamples::int16Frames(std::vector<qint16>(3200, 2000)), 320);
    DictationRoad road(device);
    TranscribePeer::Script script;
    script.transcriptsAfterChunks = {{1, QStringLiteral("первая диктовка")}};
    road.peer.setScript(script);
    road.attach();

    road.monitor.press();
    ASSERT_TRUE(
        road.waitUntil([&] { return road.speech.transcript() == QStringLiteral("первая диктовка"); }));
    road.monitor.release();
    ASSERT_TRUE(road.waitUntil([&] { return road.pasted.size() == 1; }));

    road.selection.gate.close();
    road.selection.selection = QStringLiteral("late selection");
    road.overlay.calls.clear();
    road.monitor.press();
    road.monitor.release();
    ASSERT_TRUE(road.waitUntil([&] { return road.overlay.calls.contains("dismiss"); }));
    road.selection.gate.open();
    ASSERT_TRUE(road.waitUntil([&] { return road.overlay.calls.count("dismiss") == 2; }));

    EXPECT_EQ(road.pasted, (QStringList{"первая диктовка"}));
    EXPECT_EQ(road.history.entries.size(), 1);
    EXPECT_FALSE(road.speech.isRecording());
    EXPECT_EQ(road.peer.sessions().size(), 1);
}

// Released while the token is fetched: the overlay is dismissed, no recording starts, the
// microphone that listened from the press on is closed with what it heard, and the
// finished-dictation step gets the empty text.
TEST(HotkeyRecordingHandlerTest, AReleaseDuringTheTokenFetchStartsNothing)
{
    const AudioStreamFormat format{16000, 1, SampleFormat::Int16};
    SampleAudioInputDevice device(format, AudioSamples::int16Frames(std::vector<qint16>(1600, 100)), 320);
    DictationRoad road(device);
    road.attach();
    road.tokenGate.close();

    road.monitor.press();
    ASSERT_TRUE(road.waitUntil([&] { return road.tokenGate.waiting == 1; }));
    road.monitor.release();
    ASSERT_TRUE(road.waitUntil([&] { return road.overlay.calls.contains("dismiss"); }));
    road.tokenGate.open();
    ASSERT_TRUE(road.waitUntil([&] { return road.overlay.calls.count("dismiss") == 2; }));

    EXPECT_FALSE(road.speech.isRecording());
    EXPECT_FALSE(road.speech.isHoldingCapture());
    EXPECT_EQ(device.openCount(), 1);
    EXPECT_TRUE(road.pasted.isEmpty());
    EXPECT_TRUE(road.peer.sessions().isEmpty());
}

TEST(HotkeyRecordingHandlerTest, ArmsOnlyAfterSetupAndRearmsOncePerSettingsAssignment)
{
    const AudioStreamFormat format{16000, 1, SampleFormat::Int16};
    SampleAudioInputDevice device(format, {}, 320);
    DictationRoad road(device);
    road.defaults.setValue(QStringLiteral("isSetupComplete"), false);
    road.handler.restart();
    road.attach();
    EXPECT_TRUE(road.monitor.starts.isEmpty());

    road.defaults.setValue(QStringLiteral("isSetupComplete"), true);
    road.handler.setSuspended(true);
    road.handler.restart();
    EXPECT_TRUE(road.monitor.starts.isEmpty());
    road.handler.setSuspended(false);
    road.handler.restart();
    EXPECT_EQ(road.monitor.starts, (QList<quint16>{62}));

    road.settings.setPushToTalkKeyCode(61);
    EXPECT_EQ(road.monitor.stops, 0);
    road.settings.setPushToTalkUsesFlagsChanged(false);
    ASSERT_TRUE(road.waitUntil([&] { return road.monitor.stops == 2; }));
    EXPECT_EQ(road.monitor.starts, (QList<quint16>{62, 61, 61}));

    road.meeting.active = true;
    road.monitor.press();
    road.monitor.release();
    EXPECT_TRUE(road.overlay.calls.isEmpty());
    EXPECT_EQ(road.bubbleResets, 0);
}

// The companion switched on while the push-to-talk key is down (its shortcut holds the key):
// the dictation under way stops and its text goes nowhere, not when the key comes up either.
TEST(HotkeyRecordingHandlerTest, SuspendingDropsTheDictationUnderWay)
{
    const AudioStreamFormat format{16000, 1, SampleFormat::Int16};
    SampleAudioInputDevice device(format, AudioSamples::int16Frames(std::vector<qint16>(3200, 2000)), 320);
    DictationRoad road(device);
    TranscribePeer::Script script;
    script.transcriptsAfterChunks = {{1, QStringLiteral("не для вставки")}};
    road.peer.setScript(script);
    road.attach();

    road.monitor.press();
    ASSERT_TRUE(road.waitUntil([&] { return road.speech.transcript() == QStringLiteral("не для вставки"); }));
    road.handler.setSuspended(true);
    EXPECT_FALSE(road.speech.isRecording());
    road.handler.setSuspended(false);
    road.handler.restart();
    road.monitor.release();
    ASSERT_TRUE(road.waitUntil([&] { return road.overlay.calls.contains("dismiss"); }));
    ASSERT_TRUE(road.waitUntil([&] { return road.peer.sessions().value(0).ended; }));

    EXPECT_TRUE(road.pasted.isEmpty());
    EXPECT_TRUE(road.history.entries.isEmpty());
}

#include "Services/Recording/SpeechRecordingService.h"

#include "AnsweringTranscribeServer.h"
#include "AudioSamples.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "TranscribePeer.h"

#include <QCoroTask>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace LateMicrophone {

namespace {

constexpr int kCeilingMs = 20000;
// A quick press, shorter than the sound server's two-second mixing pass.
constexpr int kHoldMs = 1000;
const QString kToken = QStringLiteral("late-microphone-token");
const QString kText = QStringLiteral("Проверка");
constexpr auto kSink = "kestro_late_speaker";
constexpr auto kMicrophone = "kestro_late_mic";

// What pactl printed, or nothing when it failed.
std::optional<QString> pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(kCeilingMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList shortList(const QString& kind)
{
    return pactl({QStringLiteral("list"), QStringLiteral("short"), kind})
        .value_or(QString())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A speaker and a microphone of their own on the session's sound server, as the session's are (a
// null sink and a source remapped from its monitor), and no recorder keeping the sink at the
// clock: the sink mixes two seconds at a time, so a recording opened in the middle of a pass gets
// its audio late. Unloaded when it goes.
class LateSpeaker
{
public:
    LateSpeaker()
    {
        m_sinkModule = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                              QStringLiteral("sink_name=%1").arg(QLatin1String(kSink))})
                           .value_or(QString());
        m_micModule = pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                             QStringLiteral("source_name=%1").arg(QLatin1String(kMicrophone)),
                             QStringLiteral("master=%1.monitor").arg(QLatin1String(kSink))})
                          .value_or(QString());
    }
    ~LateSpeaker()
    {
        for (const QString& module : {m_micModule, m_sinkModule}) {
            if (!module.isEmpty()) {
                pactl({QStringLiteral("unload-module"), module});
            }
        }
    }
    LateSpeaker(const LateSpeaker&) = delete;
    LateSpeaker& operator=(const LateSpeaker&) = delete;

    bool isLoaded() const { return !m_sinkModule.isEmpty() && !m_micModule.isEmpty(); }

    // Whether a player's stream plays into this sink now.
    bool plays() const
    {
        QString index;
        for (const QString& line : shortList(QStringLiteral("sinks"))) {
            const QStringList columns = line.split(QLatin1Char('\t'));
            if (columns.size() > 1 && columns.at(1) == QLatin1String(kSink)) {
                index = columns.at(0);
            }
        }
        for (const QString& line : shortList(QStringLiteral("sink-inputs"))) {
            const QStringList columns = line.split(QLatin1Char('\t'));
            if (!index.isEmpty() && columns.size() > 1 && columns.at(1) == index) {
                return true;
            }
        }
        return false;
    }

    // A suspended sink mixes nothing: its monitor, and the microphone on it, deliver nothing.
    bool suspend() const
    {
        return pactl({QStringLiteral("suspend-sink"), QLatin1String(kSink), QStringLiteral("1")}).has_value();
    }

private:
    QString m_sinkModule;
    QString m_micModule;
};

struct Press
{
    QString text;
    std::optional<SpeechError::Kind> error;
};

// One push-to-talk press as the dictation makes it: the microphone opens as the key goes down, the
// recording follows, and the release ends it the way the dictation does.
Press press(SpeechRecordingService& service, TranscribePeer& peer)
{
    const qsizetype session = peer.sessions().size();
    service.prepareNewRecordingSession();
    service.holdCapture();
    service.startRecording(kToken);
    if (!service.isRecording()) {
        return Press{{}, service.error() ? std::optional(service.error()->kind) : std::nullopt};
    }
    QTest::qWait(kHoldMs);
    // Shared with the continuation, which may outlive a press that never ends.
    const auto text = std::make_shared<std::optional<QString>>();
    QCoro::connect(service.finishRecording(), &service, [text](const QString& value) { *text = value; });
    if (!QTest::qWaitFor([&] { return text->has_value() && peer.sessions().value(session).ended; },
                         kCeilingMs)) {
        return Press{QStringLiteral("(no end)"), std::nullopt};
    }
    return Press{**text, service.error() ? std::optional(service.error()->kind) : std::nullopt};
}

} // namespace

// A microphone that hands its audio over late (here the monitor of a null sink that mixes two
// seconds at a time; for a user a Bluetooth headset, a source waking from suspend, a network
// source): quick presses over a tone, falling at moments spread over the sink's pass, each reach
// the server with the tone and come back with their text. A microphone that delivers nothing at
// all within the wait ends on the silent microphone's card, not quietly.
TEST(LateMicrophoneTest, QuickPressesOnALateMicrophoneAllReachTheServerAndOneThatGetsNothingSaysSo)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        GTEST_SKIP() << "needs the test session's PulseAudio (scripts/test-session)";
    }
    LateSpeaker speaker;
    ASSERT_TRUE(speaker.isLoaded());
    PulseAudioInputDevice device(kMicrophone);
    ASSERT_TRUE(device.hasDefaultInput());
    AnsweringTranscribeServer answering;
    ASSERT_TRUE(answering.start(kToken, kText));
    TranscribePeer& peer = answering.peer;
    SpeechRecordingService service(device, answering.server.wsBaseUrl());
    service.setReportsUnrecognizedSpeech(true);

    QTemporaryDir dir;
    const QString tonePath = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(AudioSamples::writeToneWav(tonePath, {16000, 1, AudioStreamFormat::SampleFormat::Float32},
                                           kCeilingMs / 1000.0 * 2, 440, 0.1f));
    QProcess player;
    player.start(QStringLiteral("paplay"),
                 {QStringLiteral("--device=%1").arg(QLatin1String(kSink)), tonePath});
    ASSERT_TRUE(QTest::qWaitFor([&] { return speaker.plays(); }, kCeilingMs))
        << player.readAllStandardError().toStdString();

    // The pauses grow by a fifth of the pass, so the presses fall at moments all over it.
    constexpr int kPresses = 5;
    constexpr int kPauseStepMs = 400;
    std::string presses;
    int heard = 0;
    int answered = 0;
    for (int i = 0; i < kPresses; ++i) {
        QTest::qWait(i * kPauseStepMs);
        const Press result = press(service, peer);
        const TranscribePeer::Session session = peer.sessions().value(i);
        heard += session.heardSpeech ? 1 : 0;
        answered += result.text == kText && !result.error ? 1 : 0;
        presses += " " + std::to_string(session.audio.size() / 32) + (session.heardSpeech ? "ms+ " : "ms- ") +
                   result.text.toStdString();
    }
    player.kill();
    player.waitForFinished();
    EXPECT_EQ(heard, kPresses) << "audio per press (+ with the tone) and its text:" << presses;
    EXPECT_EQ(answered, kPresses) << "audio per press (+ with the tone) and its text:" << presses;

    ASSERT_TRUE(speaker.suspend());
    const qsizetype session = peer.sessions().size();
    const Press silent = press(service, peer);
    EXPECT_TRUE(silent.text.isEmpty()) << silent.text.toStdString();
    EXPECT_EQ(silent.error, std::optional(SpeechError::Kind::Silence));
    EXPECT_TRUE(peer.sessions().value(session).audio.isEmpty());

    // Every socket closed: nothing of the run is left open when the service and the server go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.sessions().constLast().conversation->isConnected(); },
                                kCeilingMs));
}

} // namespace LateMicrophone

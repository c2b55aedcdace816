// How much of what is said after the push-to-talk key goes down the dictation loses, beside the
// sound server's own latency for a recording. Run under scripts/test-session (its PulseAudio
// speaker is heard by its microphone).
//
// A tone sounds into the speaker; once the bench's own recording of the microphone has heard it for
// a while, the key goes down through the application's key monitor, whose press opens the
// recording service's microphone (the modifier's press counts only after its hold, the ordinary
// key's at once); the key is let go once the tone has ended. The tone the local transcription
// server received, from its first loud sample to its last, less the tone that still sounded at the
// press, is the audio lost after the press. "server_block_ms" is how far apart the sound server
// hands the bench's own recording of the microphone its audio (asking for 5 ms blocks): no
// recorder hears a sound sooner than that.

#include "Platform/FakeX11/FakeKeyEventSource.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Services/System/GlobalHotkeyMonitor.h"

#include "AudioSamples.h"
#include "MicrophoneListener.h"
#include "TestServer.h"
#include "TranscribePeer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

constexpr double kTone = 0.8;
constexpr double kToneAfterPress = 0.3;
constexpr int kCeilingMs = 20000;
const QString kToken = QStringLiteral("bench-token");

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kCeilingMs);
}

// The seconds from the first loud sample of 16 kHz audio to its last.
double toneSpan(const QByteArray& pcm)
{
    const std::vector<qint16> samples = AudioSamples::int16Samples(pcm);
    qsizetype first = -1;
    qsizetype last = -1;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int(samples[i])) <= 1600)
            continue;
        if (first < 0)
            first = qsizetype(i);
        last = qsizetype(i);
    }
    return first < 0 ? 0 : double(last - first + 1) / 16000.0;
}

// One press over the tone: the milliseconds of the tone after the press that the server did not get.
std::optional<double> lostAfterPress(quint16 keyCode, bool usesFlags, MicrophoneListener& listener,
                                     const QString& tonePath)
{
    TestServer server;
    if (!server.start())
        return std::nullopt;
    server.acceptToken(kToken);
    TranscribePeer peer{server};
    PulseAudioInputDevice microphone;
    SpeechRecordingService speech(microphone, server.wsBaseUrl());
    FakeKeyEventSource source;
    GlobalHotkeyMonitor monitor(source);
    monitor.start(
        keyCode, usesFlags, [&] { speech.holdCapture(); }, [&] { speech.startRecording(kToken); }, [] {},
        [&] { speech.dropHeldCapture(); });

    listener.listenForTone();
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=kestro_speaker"), tonePath});
    const qint64 pressAt = qint64((kTone - kToneAfterPress) * listener.rate());
    if (!waitFor([&] { return listener.heardOfTone() >= pressAt; }))
        return std::nullopt;
    const double afterPress = kTone - double(listener.heardOfTone()) / listener.rate();
    source.send(KeyEvent{keyCode, true, false, 0});
    const bool ended = waitFor(
        [&] { return listener.quietFor() > listener.rate() / 2 && peer.sessions().value(0).chunkCount > 0; });
    source.send(KeyEvent{keyCode, false, false, 0});
    speech.stopRecording();
    player.waitForFinished();
    if (!ended || !waitFor([&] { return peer.sessions().value(0).ended; }))
        return std::nullopt;
    return (afterPress - toneSpan(peer.sessions().value(0).audio)) * 1000.0;
}

void pressToFirstSample(benchmark::State& state, quint16 keyCode, bool usesFlags)
{
    MicrophoneListener listener;
    QTemporaryDir dir;
    const QString tonePath = dir.filePath(QStringLiteral("tone.wav"));
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || !listener.start() ||
        !AudioSamples::writeToneWav(tonePath,
                                    AudioStreamFormat{48000, 1, AudioStreamFormat::SampleFormat::Float32},
                                    kTone, 440, 0.3f)) {
        state.SkipWithError("needs the test session's PulseAudio (scripts/test-session)");
        return;
    }
    double lostTotal = 0;
    double lostMost = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::optional<double> lost = lostAfterPress(keyCode, usesFlags, listener, tonePath);
        if (!lost) {
            state.SkipWithError("the press over the tone did not complete");
            break;
        }
        state.SetIterationTime(std::max(0.0, *lost) / 1000.0);
        lostTotal += *lost;
        lostMost = std::max(lostMost, *lost);
        ++runs;
    }
    listener.stop();
    if (runs == 0)
        return;
    state.counters["lost_ms"] = lostTotal / runs;
    state.counters["lost_most_ms"] = lostMost;
    state.counters["server_block_ms"] =
        listener.deliveries() > 0
            ? double(listener.frames()) / double(listener.deliveries()) * 1000.0 / listener.rate()
            : -1;
}

void BM_PressToFirstSampleModifier(benchmark::State& state)
{
    pressToFirstSample(state, ModifierKeyMapping::kRightCtrl, true);
}

void BM_PressToFirstSampleOrdinaryKey(benchmark::State& state)
{
    constexpr quint16 kF9 = 67;
    pressToFirstSample(state, kF9, false);
}

} // namespace

BENCHMARK(BM_PressToFirstSampleModifier)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressToFirstSampleOrdinaryKey)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

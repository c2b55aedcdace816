#include "Platform/Pulse/PulseSpeechOutput.h"
#include "Services/VoiceLayer/SpeechPlayer.h"
#include "Services/VoiceLayer/TurnDetector.h"

#include "SpeakPeer.h"
#include "SpeakerMonitor.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

// Two figures of the voice companion's user-visible path:
// - the end-of-turn detector's CPU per second of audio: what one listening second costs it (the
//   recorder's level reports at display rate, a few transcript updates, ten checks). Beside it, as
//   the baseline, the same second through a loop that only stores the same values: the detector's
//   own cost is the difference between the two.
// - the time from the first speech frame of the server voice leaving the local server to its
//   first sample written to PulseAudio (needs a PulseAudio server; the test session has one):
//   socket, JSON, base64, the hand-over to the output's thread and the stream's write.
// - how long after the speaker played the last sample of a speech the output reports it heard
//   (the monitor of the test session's speaker tells when that was); negative: before it.
namespace {

constexpr int kLevelsPerSecond = 60;
constexpr int kTranscriptsPerSecond = 5;
constexpr int kChecksPerSecond = 10;

void listeningSecond(TurnDetector& detector, qint64& now)
{
    static const QString partial = QStringLiteral("открой, пожалуйста, сайт");
    for (int i = 0; i < kLevelsPerSecond; ++i) {
        detector.level(float(i % 10) / 50.0f, now += 16);
        if (i % (kLevelsPerSecond / kTranscriptsPerSecond) == 0)
            detector.transcript(partial, now);
        if (i % (kLevelsPerSecond / kChecksPerSecond) == 0)
            benchmark::DoNotOptimize(detector.check(now));
    }
}

void BM_TurnDetectorPerAudioSecond(benchmark::State& state)
{
    TurnDetector detector;
    qint64 now = 0;
    detector.begin(now);
    for (auto _ : state)
        listeningSecond(detector, now);
    state.counters["per_audio_second"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BaselineStoresPerAudioSecond(benchmark::State& state)
{
    static const QString partial = QStringLiteral("открой, пожалуйста, сайт");
    float level = 0;
    qint64 now = 0;
    QString text;
    for (auto _ : state) {
        for (int i = 0; i < kLevelsPerSecond; ++i) {
            level = float(i % 10) / 50.0f;
            now += 16;
            if (i % (kLevelsPerSecond / kTranscriptsPerSecond) == 0)
                text = partial;
            benchmark::DoNotOptimize(level);
            benchmark::DoNotOptimize(text);
        }
    }
    benchmark::DoNotOptimize(now);
    state.counters["per_audio_second"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FirstSpeechFrameToPulseAudio(benchmark::State& state)
{
    TestServer server;
    if (!server.start()) {
        state.SkipWithError("no local server");
        return;
    }
    server.acceptToken(QStringLiteral("bench"));
    SpeakPeer peer(server);
    SpeakPeer::Script script;
    script.chunks = {SpeakPeer::tone(0.1, 24000)};
    peer.setScript(script);
    PulseSpeechOutput output;
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> writtenAt = -1;
    output.setOnWritten([&] {
        qint64 expected = -1;
        writtenAt.compare_exchange_strong(expected, clock.nsecsElapsed());
    });
    qint64 sentAt = 0;
    QObject::connect(&peer, &SpeakPeer::audioSending, [&] { sentAt = clock.nsecsElapsed(); });
    SpeechPlayer player(server.wsBaseUrl(), output);
    for (auto _ : state) {
        writtenAt = -1;
        const bool spoke = QCoro::waitFor(player.speak(QStringLiteral("Проверка"), QStringLiteral("bench")));
        if (!spoke || writtenAt < 0) {
            state.SkipWithError("no PulseAudio output");
            return;
        }
        state.SetIterationTime(double(writtenAt - sentAt) / 1e9);
    }
}

void BM_LastSampleToEndReported(benchmark::State& state)
{
    SpeakerMonitor monitor;
    if (!monitor.start()) {
        state.SkipWithError("no PulseAudio monitor");
        return;
    }
    PulseSpeechOutput output;
    const QByteArray tone = SpeakPeer::tone(0.1, 24000);
    double totalMs = 0;
    double worstMs = 0;
    for (auto _ : state) {
        std::atomic<qint64> reportedAt = 0;
        for (int chunk = 0; chunk < 5; ++chunk) {
            output.play(tone, [&reportedAt, last = chunk == 4] {
                if (last)
                    reportedAt = SpeakerMonitor::steadyNs();
            });
        }
        QElapsedTimer ceiling;
        ceiling.start();
        // Until the tone is well behind the monitor.
        while ((reportedAt == 0 || monitor.heardNs() - monitor.lastLoudNs() < 300'000'000) &&
               ceiling.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (reportedAt == 0 || monitor.lastLoudNs() == 0) {
            state.SkipWithError("the speech was not heard");
            return;
        }
        const double offsetMs = double(reportedAt - monitor.lastLoudNs()) / 1e6;
        totalMs += offsetMs;
        worstMs = std::max(worstMs, std::abs(offsetMs));
        state.SetIterationTime(std::abs(offsetMs) / 1000.0);
    }
    monitor.stop();
    state.counters["mean_offset_ms"] = totalMs / double(state.iterations());
    state.counters["worst_offset_ms"] = worstMs;
}

} // namespace

BENCHMARK(BM_TurnDetectorPerAudioSecond);
BENCHMARK(BM_BaselineStoresPerAudioSecond);
BENCHMARK(BM_FirstSpeechFrameToPulseAudio)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastSampleToEndReported)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "Baseline of the detector: BM_BaselineStoresPerAudioSecond, the same second's values only stored.\n");
    return 0;
}

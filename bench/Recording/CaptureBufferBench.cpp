#include "Services/Recording/CaptureBufferProcessor.h"
#include "Services/Recording/TranscribeProtocol.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The capture thread's per-buffer path (loudest channel, resampling to 16 kHz, level and peak,
// gain) plus the socket's base64 framing of the chunk, for one stereo float buffer of a given
// length. "per_audio_second" is the processing time per second of audio: the share of one core
// a dictation keeps busy.
namespace {

void perBufferPath(benchmark::State& state)
{
    const int sampleRate = int(state.range(0));
    const int bufferMs = int(state.range(1));
    const AudioStreamFormat format{sampleRate, 2, AudioStreamFormat::SampleFormat::Float32};
    const qsizetype frames = qsizetype(sampleRate) * bufferMs / 1000;
    std::vector<float> samples(size_t(frames * 2));
    for (qsizetype i = 0; i < frames; ++i) {
        const float value = float(std::sin(2 * M_PI * 440 * double(i) / sampleRate));
        samples[size_t(i * 2)] = 0.1f * value;
        samples[size_t(i * 2 + 1)] = 0.4f * value;
    }
    auto processor = std::move(*CaptureBufferProcessor::create(format));
    const AudioInputBuffer buffer{samples.data(), frames, format};

    for (auto _ : state) {
        auto chunk = processor->process(buffer);
        QString message = TranscribeProtocol::audioChunk(chunk->pcm);
        benchmark::DoNotOptimize(message);
    }
    const double bufferSeconds = double(frames) / sampleRate;
    state.counters["per_audio_second"] = benchmark::Counter(
        bufferSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(perBufferPath)
    ->ArgsProduct({{44100, 48000}, {10, 20, 50, 100, 170}})
    ->ArgNames({"rate", "ms"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

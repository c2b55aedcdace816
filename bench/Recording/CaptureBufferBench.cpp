#include "Platform/AudioChunkRing.h"
#include "Services/Recording/AudioCaptureEngine.h"
#include "Services/Recording/SpeechRecordingService.h"

#include <QCoreApplication>

#include "BenchRunOutcome.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The capture path for one stereo float buffer of a given length, from the device's callback to
// the chunk in the pump's hands: the engine's per-buffer work (loudest channel, resampling to
// 16 kHz, level and peak, gain, statistics, level ring), the copy into the recording service's
// ring and the pump taking it out. Beside it, the one libswresample call that path makes, alone:
// the buffer's loudest channel (one channel of float at the device's rate, the same samples the
// path resamples) to 16 kHz signed 16-bit mono; at the end the ratio of the two is printed for
// every buffer length. "per_audio_second" is the processing time per second of
// audio: the share of one core a dictation keeps busy.
namespace {

constexpr const char* kCapturePath = "capturePath";
constexpr const char* kBareConversion = "bareConversion";

// Hands the engine's callback to the benchmark, which calls it as a device's capture thread would.
class CallbackDevice : public AudioInputDevice
{
public:
    explicit CallbackDevice(AudioStreamFormat format) : m_format(format) {}

    bool hasDefaultInput() override { return true; }
    Result<AudioStreamFormat, QString> open(int) override { return m_format; }
    Result<void, QString> start(BufferCallback onBuffer) override
    {
        m_onBuffer = std::move(onBuffer);
        return {};
    }
    void stop() override { m_onBuffer = nullptr; }

    void deliver(const AudioInputBuffer& buffer) { m_onBuffer(buffer); }

private:
    AudioStreamFormat m_format;
    BufferCallback m_onBuffer;
};

struct StereoBuffer
{
    explicit StereoBuffer(const benchmark::State& state)
        : format{int(state.range(0)), 2, AudioStreamFormat::SampleFormat::Float32},
          bufferMs(int(state.range(1))), samples(size_t(frameCount() * 2)), loudest(size_t(frameCount()))
    {
        for (qsizetype i = 0; i < frameCount(); ++i) {
            const float value = float(std::sin(2 * M_PI * 440 * double(i) / format.sampleRate));
            samples[size_t(i * 2)] = 0.1f * value;
            samples[size_t(i * 2 + 1)] = 0.4f * value;
            loudest[size_t(i)] = 0.4f * value;
        }
    }

    qsizetype frameCount() const { return qsizetype(format.sampleRate) * bufferMs / 1000; }
    AudioInputBuffer buffer() const { return AudioInputBuffer{samples.data(), frameCount(), format}; }

    AudioStreamFormat format;
    int bufferMs;
    std::vector<float> samples;
    // The second channel alone: the one the path keeps and resamples.
    std::vector<float> loudest;
};

void countAudioSeconds(benchmark::State& state, const StereoBuffer& stereo)
{
    const double bufferSeconds = double(stereo.frameCount()) / stereo.format.sampleRate;
    state.counters["per_audio_second"] = benchmark::Counter(
        bufferSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void capturePath(benchmark::State& state)
{
    StereoBuffer stereo(state);
    CallbackDevice device(stereo.format);
    AudioCaptureEngine engine(device);
    AudioChunkRing queue(SpeechRecordingService::kQueueBytes, SpeechRecordingService::kQueueChunks);
    engine.setOnChunk([&queue](const QByteArray& chunk) { queue.push(chunk); });
    if (!engine.start()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    const AudioInputBuffer buffer = stereo.buffer();
    QByteArray chunk;
    for (auto _ : state) {
        device.deliver(buffer);
        bool popped = queue.popInto(chunk);
        benchmark::DoNotOptimize(popped);
        benchmark::DoNotOptimize(chunk.data());
    }
    engine.stop();
    countAudioSeconds(state, stereo);
}

void bareConversion(benchmark::State& state)
{
    StereoBuffer stereo(state);
    AVChannelLayout mono{};
    av_channel_layout_default(&mono, 1);
    SwrContext* context = nullptr;
    if (swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_S16, 16000, &mono, AV_SAMPLE_FMT_FLT,
                            stereo.format.sampleRate, 0, nullptr) < 0 ||
        swr_init(context) < 0) {
        swr_free(&context);
        state.SkipWithError("libswresample refused the conversion");
        return;
    }
    std::vector<qint16> samples(size_t(stereo.frameCount()));
    const auto* input = reinterpret_cast<const uint8_t*>(stereo.loudest.data());
    auto* output = reinterpret_cast<uint8_t*>(samples.data());
    for (auto _ : state) {
        int produced = swr_convert(context, &output, int(samples.size()), &input, int(stereo.frameCount()));
        benchmark::DoNotOptimize(produced);
        benchmark::ClobberMemory();
    }
    swr_free(&context);
    countAudioSeconds(state, stereo);
}

// The console report, then the ratio of the capture path to the bare conversion for every buffer
// length both were measured at, and their geometric mean.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (benchRunGivenUp(run)) {
                continue;
            }
            // With repetitions the median stands for the benchmark; without, its one run does.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) {
                continue;
            }
            if (!m_cpuTimes.contains(run.run_name.args)) {
                m_order.push_back(run.run_name.args);
            }
            m_cpuTimes[run.run_name.args][run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double logSum = 0;
        int count = 0;
        std::printf("\ncapture path / baseline, CPU time (median of the repetitions, else the one run)\n"
                    "baseline: the path's own libswresample call alone, the loudest channel's float\n"
                    "samples at the device's rate to 16 kHz signed 16-bit mono\n");
        for (const std::string& args : m_order) {
            const std::map<std::string, double>& times = m_cpuTimes[args];
            const auto capture = times.find(kCapturePath);
            const auto bare = times.find(kBareConversion);
            if (capture == times.end() || bare == times.end() || bare->second <= 0) {
                continue;
            }
            const double ratio = capture->second / bare->second;
            std::printf("  %-24s %.2fx\n", args.c_str(), ratio);
            logSum += std::log(ratio);
            ++count;
        }
        if (count > 0) {
            std::printf("  %-24s %.2fx\n", "geometric mean", std::exp(logSum / count));
        }
    }

private:
    std::vector<std::string> m_order;
    std::map<std::string, std::map<std::string, double>> m_cpuTimes;
};

// Each buffer length measured on both sides one after the other, so a change of the machine's
// load meanwhile touches both alike; --benchmark_repetitions gives medians,
// --benchmark_enable_random_interleaving mixes the order further.
void registerBenchmarks()
{
    for (const int rate : {44100, 48000}) {
        for (const int bufferMs : {10, 20, 50, 100, 170}) {
            for (const auto& [name, function] :
                 {std::pair{kCapturePath, &capturePath}, std::pair{kBareConversion, &bareConversion}}) {
                benchmark::RegisterBenchmark(name, function)
                    ->Args({rate, bufferMs})
                    ->ArgNames({"rate", "ms"})
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
}

} // namespace

// The engine's level timer needs an application object; its events are never run here.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

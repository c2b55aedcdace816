#include "MeetingCapsuleBench.h"
#include "Packages/WebRTCAEC/ks_aec.h"
#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/InstallLayout.h"
#include "Services/Meeting/MeetingChannelInput.h"
#include "Services/Meeting/MeetingEchoCanceller.h"
#include "Services/Meeting/MeetingMixer.h"

#include <QApplication>
#include <QTemporaryDir>

#include "BenchRunOutcome.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

// One second of a meeting's audio through the recorder's pipeline: both channels as 48 kHz stereo
// float in 20 ms buffers through their capture-side conversion (first channel, resampling to
// 16 kHz), ten mixing passes (echo cancelling, mixing, PCM16 chunks and level) and the four files
// (three AAC, one WAVE). Beside it, the bare library steps on the same audio: libswresample on
// each channel's first channel (what the capture side keeps) in the same 20 ms buffers, the
// canceller alone over the same second at 16 kHz (the microphone against the system audio), the
// AAC encoder alone for three streams of that 16 kHz audio. At the end the ratio of the pipeline
// to the sum of the steps is printed. "per_audio_second" is
// CPU time per second of audio: below 1 s the recorder keeps up with real time on one core.
namespace {

constexpr int kRate = 48000;
constexpr int kBufferFrames = kRate / 50;
constexpr int kSecondFrames = kRate;

const char* const kPipeline = "pipeline";
const char* const kSteps[] = {"swresample", "canceller", "aacEncoder"};
const char* const kCapsules[] = {"capsuleWithCompositor",          "capsuleWithoutCompositor",
                                 "dictationCapsuleWithCompositor", "dictationCapsuleWithoutCompositor",
                                 "recordingWindowWithCompositor",  "recordingWindowWithoutCompositor"};

std::vector<float> stereoSecond(unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    std::vector<float> samples(std::size_t(kSecondFrames) * 2);
    for (float& sample : samples) {
        sample = noise(random);
    }
    return samples;
}

// The first channel of a stereo second: the samples the capture side keeps.
std::vector<float> firstChannel(const std::vector<float>& stereo)
{
    std::vector<float> mono(stereo.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        mono[i] = stereo[i * 2];
    }
    return mono;
}

SwrContext* monoResampler()
{
    SwrContext* context = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_FLT, 16000, &mono, AV_SAMPLE_FMT_FLT, kRate, 0,
                            nullptr) < 0 ||
        swr_init(context) < 0) {
        swr_free(&context);
    }
    return context;
}

// The first channel of a stereo second at 16 kHz, resampled in the pipeline's 20 ms buffers: the
// audio the canceller and the encoders see in the pipeline.
std::vector<float> resampledSecond(const std::vector<float>& stereo)
{
    const std::vector<float> mono = firstChannel(stereo);
    SwrContext* context = monoResampler();
    std::vector<float> out(16000 + 1024);
    int produced = 0;
    for (int buffer = 0; buffer < kSecondFrames / kBufferFrames; ++buffer) {
        const auto* input =
            reinterpret_cast<const uint8_t*>(mono.data() + std::size_t(buffer) * kBufferFrames);
        auto* output = reinterpret_cast<uint8_t*>(out.data() + produced);
        produced +=
            std::max(0, swr_convert(context, &output, int(out.size()) - produced, &input, kBufferFrames));
    }
    swr_free(&context);
    out.resize(std::size_t(produced));
    out.resize(16000, 0.0f);
    return out;
}

std::vector<int16_t> int16Of(const std::vector<float>& samples)
{
    std::vector<int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        out[i] = MeetingEchoCanceller::toInt16(samples[i]);
    }
    return out;
}

void perAudioSecond(benchmark::State& state)
{
    state.counters["per_audio_second"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A step whose module cannot be loaded (the binary run away from its build or installed tree)
// is reported as failed, naming where its modules are looked for, instead of being measured.
void moduleMissing(benchmark::State& state, const char* modules)
{
    const std::string message = std::string("cannot load ") + modules + " from " +
                                InstallLayout::current().helpersDir().toStdString();
    state.SkipWithError(message.c_str());
}

void pipeline(benchmark::State& state)
{
    const AudioStreamFormat format{kRate, 2, AudioStreamFormat::SampleFormat::Float32};
    const auto mic = stereoSecond(1);
    const auto system = stereoSecond(2);
    auto micInput = MeetingChannelInput::create(format);
    auto systemInput = MeetingChannelInput::create(format);
    auto canceller = MeetingEchoCanceller::create(16000);
    if (!micInput || !systemInput || !canceller) {
        moduleMissing(state, "the modules kestro-swresample and kestro-aec");
        return;
    }
    MeetingMixer mixer;
    QTemporaryDir dir;
    FFmpegAudioFileFactory factory;
    auto mixFile = factory.create(dir.filePath("audio-0.m4a"), AudioFileFactory::Format::Aac, 16000, 32000);
    auto micFile = factory.create(dir.filePath("mic-0.m4a"), AudioFileFactory::Format::Aac, 16000, 32000);
    auto systemFile =
        factory.create(dir.filePath("system-0.m4a"), AudioFileFactory::Format::Aac, 16000, 32000);
    auto rawFile = factory.create(dir.filePath("mic_raw-0.wav"), AudioFileFactory::Format::Wav, 16000, 0);
    std::vector<float> drain(MeetingChannelInput::kRingSamples);
    for (auto _ : state) {
        for (int pass = 0; pass < 10; ++pass) {
            for (int buffer = 0; buffer < 5; ++buffer) {
                const std::size_t offset = std::size_t(pass * 5 + buffer) * kBufferFrames * 2;
                micInput->handle(AudioInputBuffer{mic.data() + offset, kBufferFrames, format});
                systemInput->handle(AudioInputBuffer{system.data() + offset, kBufferFrames, format});
            }
            mixer.append(false, drain.data(), micInput->take(drain.data(), qsizetype(drain.size())));
            mixer.append(true, drain.data(), systemInput->take(drain.data(), qsizetype(drain.size())));
            const auto block = mixer.take(false, true, canceller.get());
            if (!block) {
                continue;
            }
            (*rawFile)->write(block->rawMic.data(), qsizetype(block->rawMic.size()));
            (*mixFile)->write(block->mixed.data(), qsizetype(block->mixed.size()));
            (*micFile)->write(block->cleanMic.data(), qsizetype(block->cleanMic.size()));
            (*systemFile)->write(block->system.data(), qsizetype(block->system.size()));
            benchmark::DoNotOptimize(MeetingMixer::level(block->mixed));
            benchmark::DoNotOptimize(MeetingMixer::pcm16(block->cleanMic));
            benchmark::DoNotOptimize(MeetingMixer::pcm16(block->system));
        }
    }
    perAudioSecond(state);
}

void swresample(benchmark::State& state)
{
    const std::vector<float> channels[2] = {firstChannel(stereoSecond(1)), firstChannel(stereoSecond(2))};
    SwrContext* contexts[2] = {monoResampler(), monoResampler()};
    std::vector<float> out(8192);
    for (auto _ : state) {
        for (int buffer = 0; buffer < kSecondFrames / kBufferFrames; ++buffer) {
            for (int channel = 0; channel < 2; ++channel) {
                const float* source = channels[channel].data() + std::size_t(buffer) * kBufferFrames;
                const auto* input = reinterpret_cast<const uint8_t*>(source);
                auto* output = reinterpret_cast<uint8_t*>(out.data());
                benchmark::DoNotOptimize(
                    swr_convert(contexts[channel], &output, int(out.size()), &input, kBufferFrames));
            }
        }
    }
    for (SwrContext*& context : contexts) {
        swr_free(&context);
    }
    perAudioSecond(state);
}

void canceller(benchmark::State& state)
{
    ks_aec* aec = ks_aec_create(16000);
    if (!aec) {
        moduleMissing(state, "the module kestro-aec");
        return;
    }
    const std::vector<int16_t> nearEnd = int16Of(resampledSecond(stereoSecond(1)));
    const std::vector<int16_t> farEnd = int16Of(resampledSecond(stereoSecond(2)));
    std::vector<int16_t> out(160);
    for (auto _ : state) {
        for (int frame = 0; frame < 100; ++frame) {
            benchmark::DoNotOptimize(
                ks_aec_process(aec, farEnd.data() + frame * 160, nearEnd.data() + frame * 160, out.data()));
        }
    }
    ks_aec_destroy(aec);
    perAudioSecond(state);
}

// Three streams of one second each, in the encoder's 1024-sample frames, the second played on
// from where the last iteration left it.
void aacEncoder(benchmark::State& state)
{
    const std::vector<float> mic = resampledSecond(stereoSecond(1));
    const std::vector<float> system = resampledSecond(stereoSecond(2));
    std::vector<float> mixed(mic.size());
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        mixed[i] = std::clamp(mic[i] + system[i], -1.0f, 1.0f);
    }
    const std::vector<float>* streams[3] = {&mixed, &mic, &system};
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    AVCodecContext* contexts[3] = {};
    for (AVCodecContext*& context : contexts) {
        context = avcodec_alloc_context3(codec);
        context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        context->sample_rate = 16000;
        context->bit_rate = 32000;
        context->time_base = AVRational{1, 16000};
        av_channel_layout_default(&context->ch_layout, 1);
        avcodec_open2(context, codec, nullptr);
    }
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = 16000;
    frame->nb_samples = 1024;
    av_channel_layout_default(&frame->ch_layout, 1);
    av_frame_get_buffer(frame, 0);
    auto* samples = reinterpret_cast<float*>(frame->data[0]);
    AVPacket* packet = av_packet_alloc();
    int64_t pts = 0;
    int64_t secondsEnd = 0;
    for (auto _ : state) {
        // Whole frames up to the end of this second; the rest goes with the next one, so the
        // iterations average 16000 samples a stream, as the pipeline's seconds do.
        secondsEnd += 16000;
        for (; pts + 1024 <= secondsEnd; pts += 1024) {
            for (std::size_t stream = 0; stream < 3; ++stream) {
                for (int i = 0; i < 1024; ++i) {
                    samples[i] = (*streams[stream])[std::size_t((pts + i) % 16000)];
                }
                frame->pts = pts;
                avcodec_send_frame(contexts[stream], frame);
                while (avcodec_receive_packet(contexts[stream], packet) == 0) {
                    av_packet_unref(packet);
                }
            }
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    for (AVCodecContext*& context : contexts) {
        avcodec_free_context(&context);
    }
    perAudioSecond(state);
}

// The console report, then the pipeline's CPU time against the sum of the library steps'.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !benchRunGivenUp(run) && run.GetAdjustedRealTime() > 0) {
                m_perSecond[run.run_name.function_name].push_back(run.GetAdjustedCPUTime() * 1000 /
                                                                  run.GetAdjustedRealTime());
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!benchRunGivenUp(run) && (median || single)) {
                m_cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
                m_realTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
                m_runs[run.run_name.function_name] = run;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printPipelineRatio();
        printInterfaceRatio();
        printExportRatio();
    }

private:
    // The export's join against the concat demuxer's in the same repetitions (MeetingExportBench).
    void printExportRatio()
    {
        const auto found = m_runs.find("meetingExport");
        if (found == m_runs.end()) {
            return;
        }
        const Run& run = found->second;
        const auto counter = [&run](const char* name) {
            const auto value = run.counters.find(name);
            return value == run.counters.end() ? 0.0 : double(value->second);
        };
        std::printf("\nexport join / baseline (wall time, median of the repetitions' ratios, else the one "
                    "repetition): %.2fx (export %.0f ms, baseline %.0f ms, medians)\n"
                    "baseline: FFmpeg's concat demuxer copying the same parts' packets into one M4A, run "
                    "beside the export in every repetition\n"
                    "export join / FFmpeg's calls alone (av_read_frame into av_interleaved_write_frame, the "
                    "parts opened as the export opens them): %.2fx (%.0f ms)\n",
                    counter("ratio"), run.GetAdjustedRealTime(), counter("concat_ms"), counter("to_library"),
                    counter("library_ms"));
    }

    // The sum of the library steps' CPU per second of audio; 0 unless every step was measured.
    double stepsTotal()
    {
        double steps = 0;
        for (const char* step : kSteps) {
            if (m_cpuTimes[step] <= 0) {
                return 0;
            }
            steps += m_cpuTimes[step];
        }
        return steps;
    }

    void printPipelineRatio()
    {
        const double steps = stepsTotal();
        const double whole = m_cpuTimes[kPipeline];
        if (steps <= 0 || whole <= 0) {
            return;
        }
        std::printf("\npipeline / baseline (CPU time, median of the repetitions, else the one run): %.2fx\n"
                    "baseline: the sum of the bare library steps on the same audio (swresample %.1f ms,\n"
                    "canceller %.1f ms, aacEncoder %.1f ms per second of audio)\n",
                    whole / steps, m_cpuTimes[kSteps[0]], m_cpuTimes[kSteps[1]], m_cpuTimes[kSteps[2]]);
        std::printf(
            "pipeline CPU per second of audio: %.1f ms (real time needs less than 1000 ms of one core)\n",
            whole);
    }

    // The interface's CPU per second of wall time (the capsule benchmarks run one second an
    // iteration) beside the library steps' CPU per second of audio: the medians, then every
    // repetition's (pipeline + interface) / baseline against the baseline's median, its minimum,
    // median and maximum.
    void printInterfaceRatio()
    {
        const double steps = stepsTotal();
        const double pipeline = m_cpuTimes[kPipeline];
        if (steps <= 0) {
            return;
        }
        for (const char* capsule : kCapsules) {
            const double perSecond =
                m_realTimes[capsule] > 0 ? m_cpuTimes[capsule] * 1000 / m_realTimes[capsule] : 0;
            if (perSecond <= 0) {
                continue;
            }
            std::printf("\n%s: %.1f ms CPU per second; interface / baseline %.2fx\n", capsule, perSecond,
                        perSecond / steps);
            if (pipeline <= 0) {
                continue;
            }
            std::printf("(pipeline + interface) / baseline: %.2fx\n", (pipeline + perSecond) / steps);
            std::vector<double> ratios;
            std::printf("every repetition (ms CPU per second):");
            for (const double repetition : m_perSecond[capsule]) {
                std::printf(" %.1f", repetition);
                ratios.push_back((pipeline + repetition) / steps);
            }
            std::sort(ratios.begin(), ratios.end());
            std::printf("\n(pipeline + interface) / baseline min/median/max: %.2fx / %.2fx / %.2fx\n",
                        ratios.front(), ratios[ratios.size() / 2], ratios.back());
        }
        std::printf("baseline: the sum of the bare library steps per second of audio (%.1f ms)\n", steps);
    }

    std::map<std::string, double> m_cpuTimes;
    std::map<std::string, double> m_realTimes;
    std::map<std::string, std::vector<double>> m_perSecond;
    std::map<std::string, Run> m_runs;
};

} // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_ERROR);
    // The capsule runs offscreen unless a display is present.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark(kPipeline, &pipeline)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kSteps[0], &swresample)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kSteps[1], &canceller)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kSteps[2], &aacEncoder)->Unit(benchmark::kMillisecond);
    for (const bool compositor : {true, false}) {
        const int index = compositor ? 0 : 1;
        for (const auto& [name, capsule] : {std::pair(kCapsules[index], &meetingCapsule),
                                            std::pair(kCapsules[index + 2], &dictationCapsule),
                                            std::pair(kCapsules[index + 4], &recordingWindow)}) {
            benchmark::RegisterBenchmark(name, capsule, compositor)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime()
                ->Iterations(3);
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

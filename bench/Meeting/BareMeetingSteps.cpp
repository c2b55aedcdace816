// The baseline of scripts/app-cpu for a recorded meeting: a bare program that does the external
// work of a recording with the libraries alone. It records both channels from PulseAudio as the
// recorder does (the default source and the default sink's monitor, 32-bit float in the source's
// own format, 4096 frames a buffer), keeps each buffer's first channel resampled to 16 kHz
// (libswresample), cleans the microphone of the system audio in 10 ms frames (the echo canceller
// module) and encodes three AAC streams of it (the mix, the microphone, the system audio) into
// files of a temporary folder, until it is stopped (SIGTERM or SIGINT). It draws nothing and sends
// nothing over the network.
#include "Packages/WebRTCAEC/ks_aec.h"

#include <QCoreApplication>

#include <pulse/error.h>
#include <pulse/simple.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFramesPerBuffer = 4096;
constexpr int kOutRate = 16000;
constexpr int kAecFrame = kOutRate / 100;
constexpr int kAacFrame = 1024;

std::atomic<bool> g_stop = false;

// One channel's capture: its 16 kHz first channel, handed to the mixing thread.
struct Channel
{
    const char* device = nullptr;
    std::mutex mutex;
    std::deque<float> samples;
};

void capture(Channel& channel, int rate, int channels)
{
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, uint32_t(rate), uint8_t(channels)};
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.fragsize = uint32_t(kFramesPerBuffer * channels * sizeof(float));
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "bare steps", PA_STREAM_RECORD, channel.device, "capture",
                                      &sampleFormat, nullptr, &attributes, &error);
    if (!stream) {
        std::fprintf(stderr, "bare steps: no capture from %s: %s\n",
                     channel.device ? channel.device : "default", pa_strerror(error));
        std::exit(1);
    }
    SwrContext* resampler = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, kOutRate, &mono, AV_SAMPLE_FMT_FLT, rate, 0,
                        nullptr);
    swr_init(resampler);
    std::vector<float> buffer(size_t(kFramesPerBuffer * channels));
    std::vector<float> first(kFramesPerBuffer);
    std::vector<float> resampled(kFramesPerBuffer);
    while (!g_stop) {
        if (pa_simple_read(stream, buffer.data(), buffer.size() * sizeof(float), &error) < 0)
            break;
        for (int frame = 0; frame < kFramesPerBuffer; ++frame)
            first[size_t(frame)] = buffer[size_t(frame * channels)];
        const auto* in = reinterpret_cast<const uint8_t*>(first.data());
        auto* out = reinterpret_cast<uint8_t*>(resampled.data());
        const int made = swr_convert(resampler, &out, int(resampled.size()), &in, kFramesPerBuffer);
        std::lock_guard lock(channel.mutex);
        channel.samples.insert(channel.samples.end(), resampled.begin(),
                               resampled.begin() + std::max(made, 0));
    }
    swr_free(&resampler);
    pa_simple_free(stream);
}

struct Encoder
{
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::FILE* file = nullptr;
    std::vector<float> pending;
    int64_t pts = 0;

    Encoder(const std::string& path)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        context = avcodec_alloc_context3(codec);
        context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        context->sample_rate = kOutRate;
        context->bit_rate = 32000;
        context->time_base = AVRational{1, kOutRate};
        av_channel_layout_default(&context->ch_layout, 1);
        avcodec_open2(context, codec, nullptr);
        frame = av_frame_alloc();
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = kOutRate;
        frame->nb_samples = kAacFrame;
        av_channel_layout_default(&frame->ch_layout, 1);
        av_frame_get_buffer(frame, 0);
        packet = av_packet_alloc();
        file = std::fopen(path.c_str(), "wb");
    }

    void write(const float* samples, int count)
    {
        pending.insert(pending.end(), samples, samples + count);
        while (pending.size() >= size_t(kAacFrame)) {
            av_frame_make_writable(frame);
            std::copy_n(pending.begin(), kAacFrame, reinterpret_cast<float*>(frame->data[0]));
            pending.erase(pending.begin(), pending.begin() + kAacFrame);
            frame->pts = pts;
            pts += kAacFrame;
            avcodec_send_frame(context, frame);
            while (avcodec_receive_packet(context, packet) == 0) {
                std::fwrite(packet->data, 1, size_t(packet->size), file);
                av_packet_unref(packet);
            }
        }
    }
};

int16_t int16Of(float sample)
{
    return int16_t(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
}

} // namespace

int main(int argc, char** argv)
{
    // The echo canceller's module is found beside the program, as the application finds it.
    QCoreApplication application(argc, argv);
    const int rate = argc > 1 ? std::atoi(argv[1]) : 44100;
    const int channels = argc > 2 ? std::atoi(argv[2]) : 2;
    const std::string monitor = argc > 3 ? argv[3] : "@DEFAULT_MONITOR@";
    std::signal(SIGTERM, [](int) { g_stop = true; });
    std::signal(SIGINT, [](int) { g_stop = true; });
    char folder[] = "/tmp/bare-steps.XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("bare steps");
        return 1;
    }
    ks_aec* aec = ks_aec_create(kOutRate);
    if (!aec) {
        std::fprintf(stderr, "bare steps: the echo canceller module is not available\n");
        return 1;
    }
    Channel mic;
    Channel system;
    system.device = monitor.c_str();
    std::thread micThread(capture, std::ref(mic), rate, channels);
    std::thread systemThread(capture, std::ref(system), rate, channels);
    Encoder mixed(std::string(folder) + "/mix.aac");
    Encoder micFile(std::string(folder) + "/mic.aac");
    Encoder systemFile(std::string(folder) + "/system.aac");
    std::vector<int16_t> nearEnd(kAecFrame), farEnd(kAecFrame), cleaned(kAecFrame);
    std::vector<float> micOut(kAecFrame), systemOut(kAecFrame), mixOut(kAecFrame);
    while (!g_stop) {
        // The mixing pass every 20 ms, as the recorder's.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (;;) {
            {
                std::scoped_lock lock(mic.mutex, system.mutex);
                if (mic.samples.size() < size_t(kAecFrame) || system.samples.size() < size_t(kAecFrame))
                    break;
                for (int i = 0; i < kAecFrame; ++i) {
                    nearEnd[size_t(i)] = int16Of(mic.samples[size_t(i)]);
                    systemOut[size_t(i)] = system.samples[size_t(i)];
                    farEnd[size_t(i)] = int16Of(systemOut[size_t(i)]);
                }
                mic.samples.erase(mic.samples.begin(), mic.samples.begin() + kAecFrame);
                system.samples.erase(system.samples.begin(), system.samples.begin() + kAecFrame);
            }
            ks_aec_process(aec, farEnd.data(), nearEnd.data(), cleaned.data());
            for (int i = 0; i < kAecFrame; ++i) {
                micOut[size_t(i)] = float(cleaned[size_t(i)]) / 32768.0f;
                mixOut[size_t(i)] = std::clamp(micOut[size_t(i)] + systemOut[size_t(i)], -1.0f, 1.0f);
            }
            mixed.write(mixOut.data(), kAecFrame);
            micFile.write(micOut.data(), kAecFrame);
            systemFile.write(systemOut.data(), kAecFrame);
        }
    }
    micThread.join();
    systemThread.join();
    ks_aec_destroy(aec);
    std::filesystem::remove_all(folder);
    return 0;
}

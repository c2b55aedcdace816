#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/FFmpeg/FFmpegMediaComposer.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <vector>

// A two-hour meeting's audio (twelve ten-minute AAC parts) joined into one M4A by copying packets,
// beside the same join done by FFmpeg's own concat demuxer (the twelve parts listed in an ffconcat
// file, every packet copied into an M4A muxer, no decoding): the same input, the same output
// container, the same work. The ratio of the two (wall time) is printed at the end.
// "x_real_time" is how many seconds of meeting one second of export covers.
namespace {

constexpr int kExportBenchRate = 48000;
constexpr int kExportBenchPartSeconds = 600;
constexpr int kExportBenchParts = 12;

// The part every benchmark joins, written once per run.
const QString& exportBenchPart()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("part.m4a"));
        std::vector<float> second(kExportBenchRate);
        for (int i = 0; i < kExportBenchRate; ++i) {
            second[std::size_t(i)] = 0.3f * float(std::sin(2 * M_PI * 440.0 * i / kExportBenchRate));
        }
        FFmpegAudioFileFactory files;
        auto writer = files.create(file, AudioFileFactory::Format::Aac, kExportBenchRate, 64000);
        for (int s = 0; writer && s < kExportBenchPartSeconds; ++s) {
            (void)(*writer)->write(second.data(), qsizetype(second.size()));
        }
        if (writer) {
            (void)(*writer)->close();
        }
        return file;
    }();
    return path;
}

void meetingPassthrough(benchmark::State& state)
{
    const QString part = exportBenchPart();
    QTemporaryDir out;
    MediaComposer::Plan plan;
    plan.container = MediaComposer::Container::m4a;
    for (int i = 0; i < kExportBenchParts; ++i) {
        plan.audio.append(part);
    }
    plan.outputPath = out.filePath(QStringLiteral("meeting.m4a"));
    const FFmpegMediaComposer composer;
    for (auto _ : state) {
        const auto written = composer.compose(plan, {}, CancelToken());
        if (!written) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    state.counters["x_real_time"] =
        benchmark::Counter(double(kExportBenchPartSeconds * kExportBenchParts), benchmark::Counter::kIsRate);
}

// Every packet of the concat demuxer's one stream into the M4A muxer; false on any failure.
bool concatJoin(const QByteArray& listPath, const QByteArray& outputPath)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "safe", "0", 0);
    AVFormatContext* input = nullptr;
    const bool opened =
        avformat_open_input(&input, listPath.constData(), av_find_input_format("concat"), &options) >= 0;
    av_dict_free(&options);
    if (!opened) {
        return false;
    }
    AVFormatContext* output = nullptr;
    bool joined = avformat_find_stream_info(input, nullptr) >= 0 && input->nb_streams == 1 &&
                  avformat_alloc_output_context2(&output, nullptr, "ipod", outputPath.constData()) >= 0;
    AVStream* stream = joined ? avformat_new_stream(output, nullptr) : nullptr;
    joined = stream && avcodec_parameters_copy(stream->codecpar, input->streams[0]->codecpar) >= 0;
    if (joined) {
        stream->codecpar->codec_tag = 0;
        joined = avio_open(&output->pb, outputPath.constData(), AVIO_FLAG_WRITE) >= 0 &&
                 avformat_write_header(output, nullptr) >= 0;
    }
    AVPacket* packet = av_packet_alloc();
    while (joined && av_read_frame(input, packet) >= 0) {
        av_packet_rescale_ts(packet, input->streams[0]->time_base, stream->time_base);
        packet->stream_index = 0;
        joined = av_interleaved_write_frame(output, packet) >= 0;
        av_packet_unref(packet);
    }
    joined = joined && av_write_trailer(output) >= 0;
    av_packet_free(&packet);
    if (output) {
        avio_closep(&output->pb);
        avformat_free_context(output);
    }
    avformat_close_input(&input);
    return joined;
}

void concatDemuxer(benchmark::State& state)
{
    const QString part = exportBenchPart();
    QTemporaryDir out;
    const QString list = out.filePath(QStringLiteral("parts.ffconcat"));
    QFile listFile(list);
    if (!listFile.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the list");
        return;
    }
    listFile.write("ffconcat version 1.0\n");
    for (int i = 0; i < kExportBenchParts; ++i) {
        listFile.write("file '" + part.toUtf8() + "'\n");
    }
    listFile.close();
    const QByteArray target = out.filePath(QStringLiteral("joined.m4a")).toUtf8();
    for (auto _ : state) {
        if (!concatJoin(list.toUtf8(), target)) {
            state.SkipWithError("the concat demuxer failed");
            return;
        }
    }
    state.counters["x_real_time"] =
        benchmark::Counter(double(kExportBenchPartSeconds * kExportBenchParts), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(meetingPassthrough)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(concatDemuxer)->Unit(benchmark::kMillisecond)->UseRealTime();

#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/FFmpeg/FFmpegMediaComposer.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cmath>
#include <vector>

// A two-hour meeting's audio (twelve ten-minute AAC parts) joined into one M4A by copying packets,
// beside the same join done by FFmpeg's own concat demuxer (the twelve parts listed in an ffconcat
// file, every packet copied into an M4A muxer, no decoding): the same input, the same output
// container, the same work. Each repetition runs the two joins back to back, the one going first
// alternating, so both meet the same load of a shared machine; it prints the export's wall time,
// the baseline's ("concat_ms") and their ratio (its CPU column covers both joins), and the median
// ratio is printed at the end.
// "x_real_time" is how many seconds of meeting one second of export covers.
namespace {

constexpr int kExportBenchRate = 48000;
constexpr int kExportBenchPartSeconds = 600;
constexpr int kExportBenchParts = 12;
constexpr int kExportBenchPairs = 7;

// The part the benchmark joins, written once per run.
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

// The twelve parts in an ffconcat list at the path; false when it cannot be written.
bool writeConcatList(const QString& part, const QString& path)
{
    QFile list(path);
    if (!list.open(QIODevice::WriteOnly)) {
        return false;
    }
    list.write("ffconcat version 1.0\n");
    for (int i = 0; i < kExportBenchParts; ++i) {
        list.write("file '" + part.toUtf8() + "'\n");
    }
    return list.flush();
}

// Wall milliseconds of one join; negative when it failed.
template <typename Join>
double joinMilliseconds(const Join& join)
{
    const auto start = std::chrono::steady_clock::now();
    if (!join()) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void meetingExport(benchmark::State& state)
{
    const QString part = exportBenchPart();
    QTemporaryDir out;
    MediaComposer::Plan plan;
    plan.container = MediaComposer::Container::m4a;
    for (int i = 0; i < kExportBenchParts; ++i) {
        plan.audio.append(part);
    }
    plan.outputPath = out.filePath(QStringLiteral("meeting.m4a"));
    const QString list = out.filePath(QStringLiteral("parts.ffconcat"));
    if (!writeConcatList(part, list)) {
        state.SkipWithError("cannot write the list");
        return;
    }
    const QByteArray listPath = list.toUtf8();
    const QByteArray target = out.filePath(QStringLiteral("joined.m4a")).toUtf8();
    const FFmpegMediaComposer composer;
    const auto exportJoin = [&] { return bool(composer.compose(plan, {}, CancelToken())); };
    const auto concatJoined = [&] { return concatJoin(listPath, target); };
    static int pairs = 0;
    double exportTotal = 0;
    double concatTotal = 0;
    for (auto _ : state) {
        const bool exportFirst = pairs++ % 2 == 0;
        const double first = exportFirst ? joinMilliseconds(exportJoin) : joinMilliseconds(concatJoined);
        const double second = exportFirst ? joinMilliseconds(concatJoined) : joinMilliseconds(exportJoin);
        const double exportMs = exportFirst ? first : second;
        const double concatMs = exportFirst ? second : first;
        if (exportMs < 0 || concatMs < 0) {
            state.SkipWithError(exportMs < 0 ? "the export failed" : "the concat demuxer failed");
            return;
        }
        state.SetIterationTime(exportMs / 1000);
        exportTotal += exportMs;
        concatTotal += concatMs;
    }
    const double pairsRun = double(state.iterations());
    state.counters["concat_ms"] = concatTotal / pairsRun;
    state.counters["ratio"] = exportTotal / concatTotal;
    state.counters["x_real_time"] =
        kExportBenchPartSeconds * kExportBenchParts * pairsRun * 1000 / exportTotal;
}

} // namespace

BENCHMARK(meetingExport)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kExportBenchPairs);

#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/FFmpeg/FFmpegMediaComposer.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

// A two-hour meeting's audio (twelve ten-minute AAC parts) joined into one M4A by copying packets,
// beside the same join done by FFmpeg's own concat demuxer (the twelve parts listed in an ffconcat
// file, every packet copied into an M4A muxer, no decoding): the same input, the same output
// container, the same work. Each repetition runs the export, the concat demuxer and the same copying
// through FFmpeg's packet calls alone back to back, the one going first turning, so all meet
// the same load of a shared machine; it prints the export's wall time, the concat demuxer's
// ("concat_ms") and the library calls' ("library_ms") and the export's ratio to each ("ratio",
// "to_library"; the CPU column covers all three). The median ratios are printed at the end.
// "x_real_time" is how many seconds of meeting one second of export covers.
namespace {

constexpr int kExportBenchRate = 48000;
constexpr int kExportBenchPartSeconds = 600;
constexpr int kExportBenchParts = 12;
constexpr int kExportBenchRounds = 7;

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

// The joined M4A with one stream of the given format, its header written; freed however the join
// ends.
struct JoinOutput
{
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;

    bool open(const QByteArray& path, const AVCodecParameters* parameters)
    {
        if (avformat_alloc_output_context2(&format, nullptr, "ipod", path.constData()) < 0) {
            return false;
        }
        stream = avformat_new_stream(format, nullptr);
        if (!stream || avcodec_parameters_copy(stream->codecpar, parameters) < 0) {
            return false;
        }
        stream->codecpar->codec_tag = 0;
        return avio_open(&format->pb, path.constData(), AVIO_FLAG_WRITE) >= 0 &&
               avformat_write_header(format, nullptr) >= 0;
    }

    // The packet, in the input's time base, into the file; false when the muxer refused it.
    bool write(AVPacket* packet, AVRational timeBase)
    {
        av_packet_rescale_ts(packet, timeBase, stream->time_base);
        packet->stream_index = 0;
        const bool written = av_interleaved_write_frame(format, packet) >= 0;
        av_packet_unref(packet);
        return written;
    }

    ~JoinOutput()
    {
        if (format) {
            avio_closep(&format->pb);
        }
        avformat_free_context(format);
    }
};

struct PacketHolder
{
    AVPacket* packet = av_packet_alloc();
    ~PacketHolder() { av_packet_free(&packet); }
};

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
    JoinOutput output;
    PacketHolder read;
    bool joined = avformat_find_stream_info(input, nullptr) >= 0 && input->nb_streams == 1 &&
                  output.open(outputPath, input->streams[0]->codecpar);
    while (joined && av_read_frame(input, read.packet) >= 0) {
        joined = output.write(read.packet, input->streams[0]->time_base);
    }
    joined = joined && av_write_trailer(output.format) >= 0;
    avformat_close_input(&input);
    return joined;
}

// The part opened as often as it is joined, each with its streams read.
struct JoinInputs
{
    std::vector<AVFormatContext*> formats;

    bool open(const QByteArray& part)
    {
        for (int i = 0; i < kExportBenchParts; ++i) {
            AVFormatContext* input = nullptr;
            if (avformat_open_input(&input, part.constData(), nullptr, nullptr) < 0) {
                return false;
            }
            formats.push_back(input);
            if (avformat_find_stream_info(input, nullptr) < 0 || input->nb_streams != 1) {
                return false;
            }
        }
        return true;
    }

    ~JoinInputs()
    {
        for (AVFormatContext*& input : formats) {
            avformat_close_input(&input);
        }
    }
};

// The same join by FFmpeg's packet calls alone, every packet read with av_read_frame: every part
// opened as the export opens them, then each one's packets moved on by the length of the parts
// before it and written into the M4A muxer; false on any failure.
bool libraryJoin(const QByteArray& part, const QByteArray& outputPath)
{
    JoinInputs inputs;
    JoinOutput output;
    PacketHolder read;
    bool joined = inputs.open(part) && output.open(outputPath, inputs.formats.front()->streams[0]->codecpar);
    int64_t end = 0;
    for (AVFormatContext* input : inputs.formats) {
        int64_t shift = AV_NOPTS_VALUE;
        while (joined && av_read_frame(input, read.packet) >= 0) {
            AVPacket* packet = read.packet;
            shift = shift == AV_NOPTS_VALUE ? end - packet->pts : shift;
            packet->pts += shift;
            packet->dts += shift;
            end = std::max(end, packet->pts + packet->duration);
            joined = output.write(packet, input->streams[0]->time_base);
        }
    }
    return joined && av_write_trailer(output.format) >= 0;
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
double joinMilliseconds(const std::function<bool()>& join)
{
    const auto start = std::chrono::steady_clock::now();
    if (!join()) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The joins of a repetition, in the order the first repetition runs them.
enum Join
{
    exportJoin,
    concatDemuxerJoin,
    libraryCallsJoin,
    joinCount
};

const char* const kJoinFailures[joinCount] = {"the export failed", "the concat demuxer failed",
                                              "the library's join failed"};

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
    const QByteArray partPath = QFile::encodeName(part);
    const QByteArray concatTarget = out.filePath(QStringLiteral("concat.m4a")).toUtf8();
    const QByteArray libraryTarget = out.filePath(QStringLiteral("library.m4a")).toUtf8();
    const FFmpegMediaComposer composer;
    const std::array<std::function<bool()>, joinCount> joins = {
        [&] { return bool(composer.compose(plan, {}, CancelToken())); },
        [&] { return concatJoin(listPath, concatTarget); },
        [&] { return libraryJoin(partPath, libraryTarget); },
    };
    static int rounds = 0;
    std::array<double, joinCount> totals{};
    for (auto _ : state) {
        std::array<double, joinCount> times{};
        for (int step = 0; step < joinCount; ++step) {
            const int join = (step + rounds) % joinCount;
            times[join] = joinMilliseconds(joins[join]);
            if (times[join] < 0) {
                state.SkipWithError(kJoinFailures[join]);
                return;
            }
        }
        ++rounds;
        state.SetIterationTime(times[exportJoin] / 1000);
        for (int join = 0; join < joinCount; ++join) {
            totals[join] += times[join];
        }
    }
    const double runs = double(state.iterations());
    state.counters["concat_ms"] = totals[concatDemuxerJoin] / runs;
    state.counters["ratio"] = totals[exportJoin] / totals[concatDemuxerJoin];
    state.counters["library_ms"] = totals[libraryCallsJoin] / runs;
    state.counters["to_library"] = totals[exportJoin] / totals[libraryCallsJoin];
    state.counters["x_real_time"] =
        kExportBenchPartSeconds * kExportBenchParts * runs * 1000 / totals[exportJoin];
}

} // namespace

BENCHMARK(meetingExport)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kExportBenchRounds);

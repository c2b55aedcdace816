#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/FFmpeg/FFmpegMediaComposer.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// A two-hour meeting's audio (twelve ten-minute AAC parts) joined into one M4A by copying packets,
// beside a plain copy of the same bytes. "x_real_time" is how many seconds of meeting one second
// of export covers.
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

void plainCopy(benchmark::State& state)
{
    const QString part = exportBenchPart();
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("copy.m4a"));
    for (auto _ : state) {
        QFile destination(target);
        QFile source(part);
        if (!destination.open(QIODevice::WriteOnly) || !source.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot copy");
            return;
        }
        const QByteArray bytes = source.readAll();
        for (int i = 0; i < kExportBenchParts; ++i) {
            destination.write(bytes);
        }
    }
}

} // namespace

BENCHMARK(meetingPassthrough)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(plainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

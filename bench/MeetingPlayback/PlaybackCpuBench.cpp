#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/MediaSourcePolicy.h"
#include "Platform/Playback/FFmpegAudioPartsPlayerFactory.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

// The meeting player's CPU at 1x, 1.5x and 2x: a generated AAC part played to its end through the
// default PulseAudio sink (run it under scripts/test-session), the process's CPU time per second of
// playback. Beside each repetition, two baselines: ffmpeg decoding the same part through atempo at
// the same speed into the same sink, in real time, its CPU time per second of playback; and the
// same ffmpeg into its null output (the library steps alone, no sink). Every repetition of each is
// printed, then the medians of the ratios of each repetition to its own baselines.
namespace {

constexpr double kPartSeconds = 4;
constexpr int kRepetitions = 5;
// The player's audio output holds half a second.
constexpr int kPlayerBufferMs = 500;
const double kSpeeds[] = {1.0, 1.5, 2.0};

struct Pair
{
    double player = 0;
    double sink = 0;
    // Seconds the sink baseline took against the seconds of sound it played.
    double sinkWall = 0;
    double sinkPlayed = 0;
    // With ffmpeg's start.
    double sinkWhole = 0;
    double null = 0;
};
std::map<double, std::vector<Pair>> g_pairs;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double childrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double wallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The player plays local files only from the media cache's folder: this one stands for it.
const QTemporaryDir& mediaFolder()
{
    static QTemporaryDir folder;
    return folder;
}

const QString& partFile()
{
    static const QString path = [] {
        const QString file = mediaFolder().filePath(QStringLiteral("part.m4a"));
        auto writer = FFmpegAudioFileFactory().create(file, AudioFileFactory::Format::Aac, 48000, 96000);
        std::vector<float> second(48000);
        for (int s = 0; s < int(kPartSeconds); ++s) {
            for (std::size_t i = 0; i < second.size(); ++i) {
                second[i] = float(0.3 * std::sin(2 * M_PI * (300 + 50 * s) * double(i) / 48000));
            }
            (void)(*writer)->write(second.data(), qsizetype(second.size()));
        }
        (void)(*writer)->close();
        return file;
    }();
    return path;
}

// CPU milliseconds per second of playback of the whole part by the meeting player.
double playerCost(double speed)
{
    FFmpegAudioPartsPlayerFactory players{MediaSourcePolicy(mediaFolder().path())};
    const QUrl part = QUrl::fromLocalFile(partFile());
    const double length = players.measure(part).value_or(kPartSeconds);
    auto player = players.create({part}, {length});
    QEventLoop loop;
    player->setEndHandler([&loop](int) { loop.quit(); });
    QTimer::singleShot(int(60000), &loop, &QEventLoop::quit);
    const double cpu = processSeconds();
    const double wall = wallSeconds();
    player->play(speed);
    loop.exec();
    return (processSeconds() - cpu) * 1000 / (wallSeconds() - wall);
}

// ffmpeg's run over the part looped `loops` times, decoding through atempo at `speed` into `output`.
struct FfmpegRun
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
};

FfmpegRun runFfmpeg(double speed, int loops, const QStringList& output)
{
    QProcess ffmpeg;
    const double cpu = childrenSeconds();
    const double wall = wallSeconds();
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                             QStringLiteral("-stream_loop"), QString::number(loops - 1), QStringLiteral("-i"),
                             partFile(), QStringLiteral("-af"), QStringLiteral("atempo=%1").arg(speed)} +
                     output);
    ffmpeg.waitForFinished(120000);
    return FfmpegRun{childrenSeconds() - cpu, wallSeconds() - wall};
}

// ffmpeg decoding and stretching the part into the default PulseAudio sink, its CPU milliseconds
// per second of playback. Its PulseAudio output blocks on the sink, so it plays in real time; it is
// given the player's half-second buffer (with its own default of two seconds it writes two seconds
// ahead at once and drops them at its end). ffmpeg's start (loading its libraries, connecting) costs
// as much as seconds of playback: the figure is what the part looped five times costs beyond the
// part played once, per second of the wall time between them, which is kept beside the seconds of
// sound the difference holds to show that it played in real time. The whole run's figure is kept too.
void sinkBaseline(double speed, Pair& pair)
{
    constexpr int kLoops = 5;
    const QStringList sink = {QStringLiteral("-f"), QStringLiteral("pulse"),
                              QStringLiteral("-buffer_duration"), QString::number(kPlayerBufferMs),
                              QStringLiteral("default")};
    const FfmpegRun once = runFfmpeg(speed, 1, sink);
    const FfmpegRun looped = runFfmpeg(speed, kLoops, sink);
    pair.sinkWall = looped.wallSeconds - once.wallSeconds;
    pair.sinkPlayed = (kLoops - 1) * kPartSeconds / speed;
    pair.sink = (looped.cpuSeconds - once.cpuSeconds) * 1000 / pair.sinkWall;
    pair.sinkWhole = looped.cpuSeconds * 1000 / looped.wallSeconds;
}

// The same into ffmpeg's null output over the part looped to a minute (so that ffmpeg's own start
// weighs little): the library steps the player takes, without a sink.
double nullBaseline(double speed)
{
    constexpr int kLoops = 15;
    const FfmpegRun run =
        runFfmpeg(speed, kLoops, {QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    return run.cpuSeconds * 1000 / (kLoops * kPartSeconds / speed);
}

void playback(benchmark::State& state)
{
    const double speed = kSpeeds[state.range(0)];
    for (auto _ : state) {
        Pair pair;
        pair.player = playerCost(speed);
        sinkBaseline(speed, pair);
        pair.null = nullBaseline(speed);
        g_pairs[speed].push_back(pair);
    }
    state.counters["speed"] = speed;
}

void printRow(double speed, const char* name, const std::vector<Pair>& pairs, double Pair::*field)
{
    std::printf("  %.1fx %-16s", speed, name);
    for (const Pair& pair : pairs) {
        std::printf(" %6.1f", pair.*field);
    }
    std::printf("\n");
}

std::vector<double> column(const std::vector<Pair>& pairs, double (*value)(const Pair&))
{
    std::vector<double> values;
    for (const Pair& pair : pairs) {
        values.push_back(value(pair));
    }
    return values;
}

struct Report
{
    ~Report()
    {
        if (g_pairs.empty()) {
            return;
        }
        std::printf("\nmeeting playback CPU, ms per second of playback (every repetition):\n");
        for (const auto& [speed, pairs] : g_pairs) {
            printRow(speed, "player:", pairs, &Pair::player);
            printRow(speed, "sink baseline:", pairs, &Pair::sink);
            printRow(speed, "  its wall s:", pairs, &Pair::sinkWall);
            printRow(speed, "  sound s:", pairs, &Pair::sinkPlayed);
            printRow(speed, "  with its start:", pairs, &Pair::sinkWhole);
            printRow(speed, "null baseline:", pairs, &Pair::null);
            const auto toSink = column(pairs, [](const Pair& p) { return p.player / p.sink; });
            const auto toNull = column(pairs, [](const Pair& p) { return p.player / p.null; });
            std::printf("  %.1fx player / sink baseline:", speed);
            for (const double ratio : toSink) {
                std::printf(" %5.2fx", ratio);
            }
            std::printf("\n  %.1fx player / null baseline:", speed);
            for (const double ratio : toNull) {
                std::printf(" %5.2fx", ratio);
            }
            std::printf(
                "\n  %.1fx medians: player %.1f, sink baseline %.1f, null baseline %.1f; player / its own "
                "sink baseline %.2fx, / its own null baseline %.2fx\n",
                speed, median(column(pairs, [](const Pair& p) { return p.player; })),
                median(column(pairs, [](const Pair& p) { return p.sink; })),
                median(column(pairs, [](const Pair& p) { return p.null; })), median(toSink), median(toNull));
        }
        std::printf(
            "sink baseline: ffmpeg decoding the same part through atempo at the same speed into the same "
            "PulseAudio sink, in real time, without ffmpeg's start (the part looped five times less the part "
            "played once; their wall times' difference beside the seconds of sound it holds)\n");
        std::printf("null baseline: the same ffmpeg into its null output (no sink)\n");
    }
} g_report;

} // namespace

BENCHMARK(playback)->DenseRange(0, 2)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond)->UseRealTime();

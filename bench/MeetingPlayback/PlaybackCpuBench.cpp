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
// playback. Beside each repetition, the baseline: ffmpeg decoding the same part through atempo at
// the same speed, its CPU time per second of the playback that makes. Every repetition of both is
// printed, then the medians of the ratios of each repetition to its own baseline.
namespace {

constexpr double kPartSeconds = 4;
constexpr int kRepetitions = 5;
const double kSpeeds[] = {1.0, 1.5, 2.0};

struct Pair
{
    double player = 0;
    double baseline = 0;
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

// The same for ffmpeg's decoding and atempo at that speed over the part looped to a minute (so
// that ffmpeg's own start weighs little), into its null output: the library steps the player takes,
// without a sink (ffmpeg's PulseAudio output does not keep to real time at other speeds than 1x).
double baselineCost(double speed)
{
    constexpr int kLoops = 15;
    QProcess ffmpeg;
    const double cpu = childrenSeconds();
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                  QStringLiteral("-stream_loop"), QString::number(kLoops - 1), QStringLiteral("-i"),
                  partFile(), QStringLiteral("-af"), QStringLiteral("atempo=%1").arg(speed),
                  QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    ffmpeg.waitForFinished(120000);
    const double playedSeconds = kLoops * kPartSeconds / speed;
    return (childrenSeconds() - cpu) * 1000 / playedSeconds;
}

void playback(benchmark::State& state)
{
    const double speed = kSpeeds[state.range(0)];
    for (auto _ : state) {
        Pair pair;
        pair.player = playerCost(speed);
        pair.baseline = baselineCost(speed);
        g_pairs[speed].push_back(pair);
    }
    state.counters["speed"] = speed;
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
            std::vector<double> players;
            std::vector<double> baselines;
            std::vector<double> ratios;
            std::printf("  %.1fx player:  ", speed);
            for (const Pair& pair : pairs) {
                std::printf(" %6.1f", pair.player);
                players.push_back(pair.player);
                baselines.push_back(pair.baseline);
                ratios.push_back(pair.player / pair.baseline);
            }
            std::printf("\n  %.1fx baseline:", speed);
            for (const Pair& pair : pairs) {
                std::printf(" %6.1f", pair.baseline);
            }
            std::printf(
                "\n  %.1fx: player %.1f, baseline %.1f (medians); player / its own baseline, median %.2fx\n",
                speed, median(players), median(baselines), median(ratios));
        }
        std::printf("baseline: ffmpeg decoding the same part through atempo at the same speed (no sink)\n");
    }
} g_report;

} // namespace

BENCHMARK(playback)->DenseRange(0, 2)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond)->UseRealTime();

/*
 * Times SecretMasker::mask on a long run of words joined by hyphens against ordinary prose of
 * exactly the same length. Both texts are built once, before the loop, and every iteration masks
 * one straight after the other, so the reported ratio compares calls made under much the same
 * load.
 */
#include "Services/ContextEngine/SecretMasker.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr qsizetype kLength = 64000;

QString repeated(const QString& piece)
{
    QString text;
    // Whole pieces are appended until the length is reached, then the surplus is cut: 3765 copies
    // of a 17-character piece make 64005 characters, so 5 go. An empty piece would never end the
    // loop.
    while (text.size() < kLength) {
        text += piece;
    }
    text.truncate(kLength);
    return text;
}

double secondsToMask(const QString& text)
{
    const auto started = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SecretMasker::mask(text));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Each iteration masks both texts; "ratio" is the hyphen-joined run's time over the ordinary text's.
void hyphenJoinedRunAgainstOrdinaryText(benchmark::State& state)
{
    const QString ordinary =
        repeated(QStringLiteral("Сборка прошла, тесты зелёные: 42 из 42. Build ok, see log. "));
    const QString joined = repeated(QStringLiteral("alpha-beta-gamma-"));
    double ordinarySeconds = 0;
    double joinedSeconds = 0;
    for (auto _ : state) {
        ordinarySeconds += secondsToMask(ordinary);
        joinedSeconds += secondsToMask(joined);
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ordinary_ms"] = ordinarySeconds * 1000 / n;
    state.counters["joined_ms"] = joinedSeconds * 1000 / n;
    state.counters["ratio"] = ordinarySeconds > 0 ? joinedSeconds / ordinarySeconds : 0;
}
BENCHMARK(hyphenJoinedRunAgainstOrdinaryText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

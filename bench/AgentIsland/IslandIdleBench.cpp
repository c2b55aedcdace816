#include "Features/AgentIsland/AgentIslandPanel.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"

#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

// The CPU the application spends per second of wall time with the island shown and idle (the voice
// layer listening, nobody speaking, the pointer elsewhere): the face's frames and what the panel
// redraws for them. The baseline is the same second of the event loop with the island hidden.
namespace {

double cpuSecondsOfOneSecond()
{
    const std::clock_t start = std::clock();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    return double(std::clock() - start) / CLOCKS_PER_SEC;
}

void idleSeconds(benchmark::State& state, bool shown)
{
    VoiceLayerModel model;
    IslandContext context;
    AgentIslandPanel island(model, context, {});
    if (shown)
        model.setPhase(VoiceLayerPhase::listening);
    double cpu = 0;
    for (auto _ : state)
        cpu += cpuSecondsOfOneSecond();
    state.counters["cpu_per_second"] = cpu / double(state.iterations());
}

void BM_IslandShownIdle(benchmark::State& state)
{
    idleSeconds(state, true);
}

void BM_IslandHiddenBaseline(benchmark::State& state)
{
    idleSeconds(state, false);
}

} // namespace

BENCHMARK(BM_IslandShownIdle)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IslandHiddenBaseline)->Iterations(3)->Unit(benchmark::kMillisecond);

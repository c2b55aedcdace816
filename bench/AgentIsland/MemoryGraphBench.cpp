#include "Features/AgentIsland/MemoryGraphModel.h"
#include "Services/CodingAgents/Memory/KesMemoryGraph.h"

#include <benchmark/benchmark.h>

// One step of the memory view's layout for a vault of 500 notes, each linking to three others and
// carrying two headings:
// - the view's own case: the graph built from the vault (the most linked notes and the
//   conversation), every note with extras expanded, stepped while hot;
// - for scale, all 500 notes laid out at once (the pairwise repulsion is quadratic), stepped while hot.
// The baseline of both is the same model settled: a step that only checks the temperature.
namespace {

constexpr int kNotes = 500;

QList<KesMemoryGraph::Note> vaultNotes()
{
    QList<KesMemoryGraph::Note> notes;
    for (int i = 0; i < kNotes; ++i) {
        QString text = QStringLiteral("# Заметка %1\n\n## Раздел\n\n## Итоги\n").arg(i);
        for (int link : {(i * 7 + 1) % kNotes, (i * 13 + 5) % kNotes, (i / 3) % kNotes})
            text += QStringLiteral("См. [[note-%1]]\n").arg(link);
        notes.append({QStringLiteral("note-%1").arg(i), text, false});
    }
    return notes;
}

KesMemoryGraph allNotes()
{
    KesMemoryGraph graph;
    for (int i = 0; i < kNotes; ++i) {
        graph.nodes.append({QStringLiteral("note-%1").arg(i), QStringLiteral("Заметка %1").arg(i),
                            QPointF((i % 25) / 25.0, (i / 25) / 20.0)});
        graph.edges.append(
            {QStringLiteral("note-%1").arg(i), QStringLiteral("note-%1").arg((i * 7 + 1) % kNotes)});
    }
    return graph;
}

MemoryGraphModel::Random fixedRandom()
{
    return [] { return 0.5; };
}

void stepHot(benchmark::State& state, const KesMemoryGraph& graph, bool expand)
{
    MemoryGraphModel model(fixedRandom());
    model.load(graph);
    if (expand) {
        for (const QString& id : graph.extras.keys())
            model.toggle(id);
    }
    for (auto _ : state) {
        model.start(1.0);
        model.tick();
    }
    state.counters["nodes"] = double(model.ids().size());
}

void stepSettled(benchmark::State& state, const KesMemoryGraph& graph)
{
    MemoryGraphModel model(fixedRandom());
    model.load(graph);
    while (!model.isSettled())
        model.tick();
    for (auto _ : state)
        model.tick();
    state.counters["nodes"] = double(model.ids().size());
}

void BM_LayoutStepVaultGraph(benchmark::State& state)
{
    const KesMemoryGraph graph =
        KesMemoryGraph::build(std::nullopt, vaultNotes(), {}, QStringLiteral("@сейчас"));
    stepHot(state, graph, true);
}

void BM_LayoutStepVaultGraphSettledBaseline(benchmark::State& state)
{
    stepSettled(state, KesMemoryGraph::build(std::nullopt, vaultNotes(), {}, QStringLiteral("@сейчас")));
}

void BM_LayoutStepAll500Notes(benchmark::State& state)
{
    stepHot(state, allNotes(), false);
}

void BM_LayoutStepAll500NotesSettledBaseline(benchmark::State& state)
{
    stepSettled(state, allNotes());
}

} // namespace

BENCHMARK(BM_LayoutStepVaultGraph);
BENCHMARK(BM_LayoutStepVaultGraphSettledBaseline);
BENCHMARK(BM_LayoutStepAll500Notes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutStepAll500NotesSettledBaseline);

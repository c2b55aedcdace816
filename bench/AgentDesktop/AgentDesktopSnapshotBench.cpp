/*
 * Times two ways of reading one accessible window of 1000 buttons: an observation made in this
 * process through UIActuator, and a run of a separate program that prints its snapshot as JSON.
 * Both run one after the other in every iteration, each on its own stretch of the same timer, so
 * the benchmark's own time is the two together and the comparison is in the counters.
 */
#include "BenchAccessibleWindow.h"
#include "Platform/Atspi/AtspiAccessibility.h"
#include "Platform/X11/X11InputGrabs.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Services/UIActuation/UIActuator.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

namespace {

constexpr int kButtons = 1000;
constexpr int kCeilingMs = 20000;

// The program's snapshot answer, or an empty object.
QJsonObject snapshot(qint64 pid)
{
    QProcess program;
    program.start(QStringLiteral(KESTRO_AGENT_DESKTOP_PATH),
                  {QStringLiteral("snapshot"), QStringLiteral("--app"), QString::number(pid),
                   QStringLiteral("--compact"), QStringLiteral("--include-bounds"),
                   QStringLiteral("--max-depth"), QStringLiteral("24")});
    // False also when the program could not be started, not only past the 20 s ceiling. The second
    // wait collects the killed process before its QProcess goes. The time spent still counts in
    // program_s, while the empty answer gives program_shown 0.
    if (!program.waitForFinished(kCeilingMs)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return QJsonDocument::fromJson(program.readAllStandardOutput()).object();
}

void snapshotLargeWindow(benchmark::State& state)
{
    if (!BenchAccessibleWindow::canRun()) {
        state.SkipWithError("needs an X server and a session bus");
        return;
    }
    const BenchAccessibleWindow window(QStringLiteral(KESTRO_UI_FIXTURE_PATH), kButtons, kCeilingMs);
    AtspiAccessibility accessibility;
    XTestDesktopInput input;
    X11InputGrabs grabs(true);
    UIActuator actuator(accessibility, input, grabs, [](const QString& text) { return text; },
                        QCoreApplication::applicationPid(), {});
    // Waits outside the timed loop until more than 300 elements are shown, so the iterations do
    // not time a window still being published.
    UIObservation observation = window.observeOnceShown(actuator, 300);

    double nativeSeconds = 0;
    double programSeconds = 0;
    QJsonObject answer;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        observation = QCoro::waitFor(actuator.observe(window.pid()));
        nativeSeconds += double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        // Covers the program's start, its exit and the parsing of its output.
        answer = snapshot(window.pid());
        programSeconds += double(timer.nsecsElapsed()) / 1e9;
    }
    const double runs = double(state.iterations());
    state.counters["native_s"] = nativeSeconds / runs;
    state.counters["program_s"] = programSeconds / runs;
    // Above 1: a snapshot through the program costs more than the native observation.
    state.counters["program_over_native"] = nativeSeconds > 0 ? programSeconds / nativeSeconds : 0;
    // The element counts and the size come from the last iteration alone; the seconds above are
    // averages.
    state.counters["native_shown"] = observation.shown;
    const QJsonObject data = answer.value(QLatin1String("data")).toObject();
    state.counters["program_shown"] = data.value(QLatin1String("elements")).toInt();
    state.counters["program_bytes"] = double(QJsonDocument(answer).toJson(QJsonDocument::Compact).size());
}

BENCHMARK(snapshotLargeWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

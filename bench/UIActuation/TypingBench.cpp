#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Services/UIActuation/UIActuator.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTypedCharacters = 2000;
constexpr int kTypingCeilingMs = 60000;

// The real keyboard of the display, with the application typed into reported in front (the bench
// runs without a window manager): the keys go to whatever window has the X focus, the fixture's.
class KeyboardInFront : public XTestDesktopInput
{
public:
    qint64 front = 0;
    qint64 activeProcess() override { return front; }
};

// The longest time the main thread's event loop went without turning while `busy` runs, measured
// by a timer that fires every millisecond.
template <typename Work>
double longestStallMs(Work busy)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    busy();
    tick.stop();
    return double(longest) / 1e6;
}

// Typing 2,000 characters (Latin, Cyrillic, digits, spaces) into another application's field
// through type_text (once: it clears nothing), while a
// timer measures the longest stall of the main thread's event loop; then the same time of an idle
// event loop, in the same run. Needs an X server with XTEST:
// xvfb-run -a build/bench/bench/UIActuation/kestro_ui_actuation_bench --benchmark_filter=typing
void typingTwoThousandCharacters(benchmark::State& state)
{
    KeyboardInFront input;
    if (!input.isAvailable()) {
        state.SkipWithError("needs an X server with XTEST");
        return;
    }
    QString text;
    const QString pattern = QStringLiteral("Привет, world 42 ");
    while (text.size() < kTypedCharacters) {
        text += pattern;
    }
    text.truncate(kTypedCharacters);
    // Another application's field, as the assistant types into one: it prints its text as it changes.
    QProcess window;
    window.start(QStringLiteral(KESTRO_UI_FIXTURE_PATH), {QStringLiteral("bench")});
    QByteArray output;
    const auto lastText = [&] {
        output += window.readAllStandardOutput();
        const qsizetype end = output.lastIndexOf('\n');
        const qsizetype start = output.lastIndexOf("\ntext ", end - 1);
        return start < 0 ? QString() : QString::fromUtf8(output.mid(start + 6, end - start - 6));
    };
    static_cast<void>(QTest::qWaitFor(
        [&] {
            lastText();
            return output.contains("ready\n");
        },
        kTypingCeilingMs));
    input.front = window.processId();
    FakeAccessibility accessibility;
    UIActuator actuator(accessibility, input, [](const QString& value) { return value; },
                        QCoreApplication::applicationPid(), {});

    double typingStall = 0;
    double idleStall = 0;
    double typingSeconds = 0;
    bool arrived = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        typingStall = longestStallMs([&] {
            auto typing = actuator.run(QStringLiteral("type_text"), {{QStringLiteral("text"), text}});
            static_cast<void>(QCoro::waitFor(typing));
        });
        typingSeconds = double(timer.nsecsElapsed()) / 1e9;
        // What was typed arrives through the event loop a moment later.
        arrived = QTest::qWaitFor([&] { return lastText() == text; }, kTypingCeilingMs) && arrived;
        idleStall = longestStallMs([&] { QTest::qWait(int(typingSeconds * 1000)); });
    }
    state.counters["typing_s"] = typingSeconds;
    state.counters["longest_stall_typing_ms"] = typingStall;
    state.counters["longest_stall_idle_ms"] = idleStall;
    state.counters["all_characters_arrived"] = arrived ? 1 : 0;
    window.terminate();
    window.waitForFinished();
}

BENCHMARK(typingTwoThousandCharacters)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/X11/X11InputGrabs.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Services/UIActuation/UIActuator.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <X11/keysym.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTypedCharacters = 2000;
constexpr int kRepetitions = 5;
constexpr int kTypingCeilingMs = 120000;
// How long a field may take to show the last of a text typed into it; a text that never arrives whole
// (xdotool's, with characters the layout lacks, may not) is reported after this.
constexpr int kArrivalCeilingMs = 10000;
// How the actions type a text: 16 UTF-16 units a chunk, 8 ms after each.
constexpr int kChunkUnits = 16;
constexpr double kPauseAfterChunkS = 0.008;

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

QString repeatedTo(const QString& pattern, int characters)
{
    QString text;
    while (text.size() < characters) {
        text += pattern;
    }
    text.truncate(characters);
    return text;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printRow(const char* name, const std::vector<double>& values, const char* format)
{
    std::printf("  %-44s", name);
    for (const double value : values) {
        std::printf(format, value);
    }
    std::printf("   min/median/max ");
    std::printf(format, *std::min_element(values.begin(), values.end()));
    std::printf(format, median(values));
    std::printf(format, *std::max_element(values.begin(), values.end()));
    std::printf("\n");
}

// Characters a second at the pace of the chunks alone: the pauses after them, no time to post a key.
double chunkPace(const QString& text)
{
    const qsizetype chunks = (text.size() + kChunkUnits - 1) / kChunkUnits;
    return double(text.size()) / (double(chunks) * kPauseAfterChunkS);
}

// Another application's field, as the assistant types into one: it prints its text as it changes.
class Field
{
public:
    explicit Field(KeyboardInFront& input) : m_input(input)
    {
        m_window.start(QStringLiteral(KESTRO_UI_FIXTURE_PATH), {QStringLiteral("bench")});
        m_ready = QTest::qWaitFor(
            [&] {
                m_output += m_window.readAllStandardOutput();
                return m_output.contains("ready\n");
            },
            kTypingCeilingMs);
    }

    ~Field()
    {
        m_window.terminate();
        m_window.waitForFinished();
    }

    bool isReady() const { return m_ready; }
    qint64 processId() const { return m_window.processId(); }

    // Whether the field came to hold exactly `text` (what is typed arrives through the event loop a
    // moment later).
    bool holds(const QString& text)
    {
        return QTest::qWaitFor([&] { return lastText() == text; }, kArrivalCeilingMs);
    }

    // Selects all and deletes it, waiting until the field reports itself empty.
    bool clear()
    {
        if (lastText().isEmpty()) {
            return true;
        }
        m_output = "\n";
        m_input.pressKeys({XK_Control_L}, XK_a);
        m_input.pressKeys({}, XK_BackSpace);
        return QTest::qWaitFor(
            [&] {
                lastText();
                return m_output.endsWith("\ntext \n");
            },
            kTypingCeilingMs);
    }

private:
    QString lastText()
    {
        m_output += m_window.readAllStandardOutput();
        const qsizetype end = m_output.lastIndexOf('\n');
        const qsizetype start = m_output.lastIndexOf("\ntext ", end - 1);
        // Only the last line is kept: the field reports its whole text after every change.
        if (start > 0) {
            m_output.remove(0, start);
            return lastText();
        }
        return start < 0 ? QString() : QString::fromUtf8(m_output.mid(start + 6, end - start - 6));
    }

    KeyboardInFront& m_input;
    QProcess m_window;
    QByteArray m_output;
    bool m_ready = false;
};

struct Runs
{
    std::vector<double> kestroCps;
    std::vector<double> xdotoolCps;
    std::vector<double> stallMs;
    std::vector<double> idleStallMs;
    bool kestroExact = true;
    bool xdotoolExact = true;
};

// Typing a text of 2,000 characters into another application's field through type_text, then the
// same text with `xdotool type` (its defaults) into the same field, in pairs, kRepetitions of each;
// every repetition is printed beside the chunks' own pace. A timer measures the longest stall of
// the main thread's event loop while it types, and of an idle event loop as long. Needs an X server
// with XTEST and xdotool:
// xvfb-run -a build/bench/bench/UIActuation/kestro_ui_actuation_bench --benchmark_filter=typing
void typeBesideXdotool(benchmark::State& state, const char* name, const QString& text)
{
    KeyboardInFront input;
    if (!input.isAvailable()) {
        state.SkipWithError("needs an X server with XTEST");
        return;
    }
    Field field(input);
    if (!field.isReady()) {
        state.SkipWithError("the field's window did not start");
        return;
    }
    input.front = field.processId();
    FakeAccessibility accessibility;
    X11InputGrabs grabs(true);
    UIActuator actuator(accessibility, input, grabs, [](const QString& value) { return value; },
                        QCoreApplication::applicationPid(), {});
    Runs runs;
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            field.clear();
            QElapsedTimer timer;
            timer.start();
            runs.stallMs.push_back(longestStallMs([&] {
                auto typing = actuator.run(QStringLiteral("type_text"), {{QStringLiteral("text"), text}});
                static_cast<void>(QCoro::waitFor(typing));
            }));
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            runs.kestroCps.push_back(double(text.size()) / seconds);
            runs.kestroExact = field.holds(text) && runs.kestroExact;
            runs.idleStallMs.push_back(longestStallMs([&] { QTest::qWait(int(seconds * 1000)); }));

            field.clear();
            timer.restart();
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("type"), QStringLiteral("--"), text});
            runs.xdotoolCps.push_back(double(text.size()) / (double(timer.nsecsElapsed()) / 1e9));
            runs.xdotoolExact = field.holds(text) && runs.xdotoolExact;
        }
    }
    std::printf("\ntyping %d characters, %s (every repetition):\n", int(text.size()), name);
    printRow("type_text, characters/s", runs.kestroCps, " %7.0f");
    printRow("baseline: xdotool type, characters/s", runs.xdotoolCps, " %7.0f");
    std::printf("  %-44s %7.0f\n", "the chunks' pace alone (8 ms a chunk)", chunkPace(text));
    printRow("type_text, longest main-loop stall ms", runs.stallMs, " %7.1f");
    printRow("idle event loop, longest stall ms", runs.idleStallMs, " %7.1f");
    std::printf("  every character arrived exactly: type_text %s, xdotool %s\n",
                runs.kestroExact ? "yes" : "NO", runs.xdotoolExact ? "yes" : "NO");
    state.counters["typing_cps_median"] = median(runs.kestroCps);
    state.counters["xdotool_cps_median"] = median(runs.xdotoolCps);
    state.counters["longest_stall_ms"] = *std::max_element(runs.stallMs.begin(), runs.stallMs.end());
    state.counters["all_characters_arrived"] = runs.kestroExact ? 1 : 0;
}

// Characters the US layout has, on their own keys or with Shift.
void typingTheLayoutsCharacters(benchmark::State& state)
{
    typeBesideXdotool(
        state, "all on the layout's keys",
        repeatedTo(QStringLiteral("The quick brown fox, 42 jumps! (over) \"lazy\" dogs; #7 & 9% ~/x_y+z=1 "),
                   kTypedCharacters));
}

// Latin, Cyrillic (which the US layout lacks), digits, spaces and a few symbols no key has.
void typingMixedText(benchmark::State& state)
{
    typeBesideXdotool(state, "Latin, Cyrillic and symbols the layout lacks",
                      repeatedTo(QStringLiteral("Привет, world 42 № 5 € "), kTypedCharacters));
}

BENCHMARK(typingTheLayoutsCharacters)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(typingMixedText)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

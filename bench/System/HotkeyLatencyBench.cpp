/*
 * Sends synthetic F12 taps to the X server and times how long their events take to come back
 * through the key event source. The benchmark's own thread pumps the event loop, and the signal
 * handler raises the counter that the loop waits on.
 */
#include "Platform/X11/X11KeyEventSource.h"
#include "XTestDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr quint16 kF12 = 88;

// From the XTest request leaving this process to the key event arriving on the main thread.
void keyEventLatency(benchmark::State& state)
{
    XTestDisplay x;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isUsable()) {
        state.SkipWithError("needs an X server with XTest");
        return;
    }
    X11KeyEventSource source;
    int seen = 0;
    QObject::connect(&source, &KeyEventSource::keyEvent, [&](const KeyEvent&) { ++seen; });
    if (!source.acquire()) {
        state.SkipWithError("no XInput2");
        return;
    }
    for (auto _ : state) {
        // One tap counts as two events, press and release. The target is relative to what was
        // already seen, and the deadline below keeps a missing event from blocking the run.
        const int expected = seen + 2;
        x.tap(kF12);
        const QDeadlineTimer deadline(5000);
        while (seen < expected && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }
    source.release();
}

BENCHMARK(keyEventLatency)->Unit(benchmark::kMicrosecond);

} // namespace

/*
 * Measures two drawing costs of the shared controls: painting a scrolled list of framed rows into
 * an image, and the processor time that pulsing dots use while the event loop runs. The list
 * benchmark renders straight into a QImage from its own loop, whereas the pulse benchmark leaves
 * the work to the event loop and reads the process clock around it. Both build their widgets
 * before the timed loop and read their shared state, the shadow cache and the ticker, after it.
 */
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSMotionTicker.h"
#include "Shared/Styles/DSPulse.h"
#include "Shared/Styles/DSShadowCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

QWidget* surfacedRow(int index)
{
    // The row is created without a parent; the caller's layout gives it one, and the scroll area
    // then owns the whole tree. Odd and even rows get their switches in opposite states.
    auto* row = new DSSurfaceFrame(DSElevation::card, 12, DSColors::dsSurface());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->addWidget(
        new DSLabel(QStringLiteral("Строка %1").arg(index), DSTextStyle::rowLabel, DSColors::dsInk()));
    layout->addStretch(1);
    layout->addWidget(new DSSwitch(index % 2 == 0));
    row->setFixedHeight(56);
    return row;
}

std::unique_ptr<QScrollArea> surfacedList()
{
    auto scroll = std::make_unique<QScrollArea>();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    for (int i = 0; i < 100; ++i) {
        column->addWidget(surfacedRow(i));
    }
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->resize(800, 600);
    scroll->show();
    // Lets the pending show and layout events run, because the caller reads the viewport's size
    // and the scroll bar's maximum straight away.
    QApplication::processEvents();
    return scroll;
}

// Paints the visible part of a list of 100 surfaced rows after each scroll step.
void BM_PaintScrolledSurfacedRows(benchmark::State& state)
{
    auto scroll = surfacedList();
    QWidget* viewport = scroll->viewport();
    QImage target(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = scroll->verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        // Steps 37 pixels and wraps before the end: with a maximum of 1000, position 990 becomes
        // 27. The lower bound of 1 keeps the modulo defined when there is nothing to scroll, and
        // the position then stays 0.
        position = (position + 37) % std::max(1, bar->maximum());
        bar->setValue(position);
        QPainter painter(&target);
        viewport->render(&painter);
    }
    state.counters["cached_shadows"] = DSShadowCache::cachedCount();
}
BENCHMARK(BM_PaintScrolledSurfacedRows)->Unit(benchmark::kMillisecond);

double processCpuSeconds()
{
    // This clock counts processor time of all threads of the process and stands still while they
    // sleep, so an idle event loop adds almost nothing.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs three pulses on the shared 30 Hz ticker for two seconds and reports the share of one
// core the process used meanwhile.
void BM_ThreePulsesCpu(benchmark::State& state)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    for (int i = 0; i < 3; ++i) {
        auto* dot =
            new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsRecording());
        dot->setFixedSize(14, 14);
        // The floating divisor gives the dots 0, 0.33 and 0.67 as their last argument; an integer
        // 3 would give all of them 0.
        DSPulse::apply(dot, true, 1.2, i / 3.0);
        layout->addWidget(dot);
    }
    window.show();
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        QElapsedTimer elapsed;
        elapsed.start();
        QEventLoop loop;
        // The timer ends the nested loop after about two seconds. Until then exec() dispatches the
        // timers and repaints being measured, so the wait must not be replaced by a plain sleep.
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += processCpuSeconds() - cpuStart;
        wall += static_cast<double>(elapsed.elapsed()) / 1000.0;
    }
    // Processor seconds over the measured wall time, not over the nominal two seconds: 0.03 s in
    // 2.0 s gives 1.5. Several busy threads can push it above 100.
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
    state.counters["ticker_subscribers"] = DSMotionTicker::instance().subscriberCount();
}
BENCHMARK(BM_ThreePulsesCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

#include "Services/ContextEngine/ContextEngine.h"

#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/Fake/FakeScreenCaptureSource.h"
#include "Platform/Fake/FakeTextRecognizer.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/Tesseract/TesseractTextRecognizer.h"
#include "Services/ContextEngine/ScreenReader.h"
#include "TextPicture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <ctime>
#include <memory>

namespace {

// A 1920×1080 window of text: a title, Russian and English lines of several sizes.
const QImage& windowPicture()
{
    static const QImage picture = [] {
        QStringList lines;
        for (int i = 0; i < 10; ++i) {
            lines << QStringLiteral("Строка %1: отчёт о продажах за квартал готов").arg(i + 1)
                  << QStringLiteral("Line %1: the quarterly sales report is ready").arg(i + 1);
        }
        return textPicture(lines, QSize(1920, 1080), 24);
    }();
    return picture;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double wallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The baseline: Tesseract set up once, then for the picture the call a program would make on its
// own: the grey picture in, recognise, every line's text out.
int bareCall(tesseract::TessBaseAPI& api, const QImage& grey)
{
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    api.Recognize(nullptr);
    std::unique_ptr<tesseract::ResultIterator> iterator(api.GetIterator());
    int lines = 0;
    if (iterator) {
        do {
            std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
            lines += text ? 1 : 0;
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    }
    api.Clear();
    return lines;
}

double g_wallRatio = 0;
double g_cpuRatio = 0;

// Our path against the baseline on the same 1920x1080 window picture, one after the other in
// every iteration (so a machine that gets busier slows both alike): one picture of the window
// from the capture source, recognised and put in reading order. Wall and CPU time of each (all on
// this thread) and their ratios are counters; the time of the benchmark is both together.
void windowRecognitionAgainstBareTesseract(benchmark::State& state)
{
    FakeScreenCaptureSource capture;
    capture.picture = windowPicture();
    ScreenCaptureTarget window;
    window.kind = ScreenCaptureTarget::Kind::Window;
    window.processId = 1;
    window.geometry = QRect(0, 0, 1920, 1080);
    capture.windows = {window};
    TesseractTextRecognizer recognizer;
    const ScreenReader reader(capture, recognizer, true);
    // The recognizer's one-thread setting of OpenMP is made on this thread by its first call.
    static_cast<void>(reader.readWindow(1, std::nullopt));

    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "rus+eng", tesseract::OEM_LSTM_ONLY) != 0) {
        state.SkipWithError("no rus+eng data");
        return;
    }
    api.SetPageSegMode(tesseract::PSM_AUTO);
    const QImage grey = windowPicture().convertToFormat(QImage::Format_Grayscale8);

    double bareWall = 0;
    double bareCpu = 0;
    double oursWall = 0;
    double oursCpu = 0;
    for (auto _ : state) {
        double wall = wallSeconds();
        double cpu = threadCpuSeconds();
        benchmark::DoNotOptimize(bareCall(api, grey));
        bareWall += wallSeconds() - wall;
        bareCpu += threadCpuSeconds() - cpu;

        wall = wallSeconds();
        cpu = threadCpuSeconds();
        const auto lines = reader.readWindow(1, std::nullopt);
        oursWall += wallSeconds() - wall;
        oursCpu += threadCpuSeconds() - cpu;
        if (!lines) {
            state.SkipWithError("the window could not be read");
            break;
        }
        benchmark::DoNotOptimize(lines->size());
    }
    api.End();
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["bare_wall_ms"] = bareWall * 1000 / n;
    state.counters["bare_cpu_ms"] = bareCpu * 1000 / n;
    state.counters["ours_wall_ms"] = oursWall * 1000 / n;
    state.counters["ours_cpu_ms"] = oursCpu * 1000 / n;
    g_wallRatio = bareWall > 0 ? oursWall / bareWall : 0;
    g_cpuRatio = bareCpu > 0 ? oursCpu / bareCpu : 0;
}
BENCHMARK(windowRecognitionAgainstBareTesseract)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// One focus change followed by one snapshot, with the readers faked: the wall time of the whole
// and, as "main_ms", the main thread's own CPU time in it (focus, events, the capture's steps).
void snapshotAfterFocusChange(benchmark::State& state)
{
    FakeActiveWindowTracker windows;
    FakeAccessibility accessibility;
    FakeProcessTable processes;
    FakeFileWatch files;
    FakeChildProcessLauncher children;
    FakeScreenCaptureSource capture;
    FakeTextRecognizer recognizer;
    QList<RecognizedLine> lines;
    for (int i = 0; i < 40; ++i) {
        lines.append(
            {QStringLiteral("строка текста номер %1 с паролем: secret%1").arg(i), QRect(0, i * 20, 600, 18)});
    }
    recognizer.answer(lines);
    capture.picture = QImage(640, 480, QImage::Format_RGB32);
    for (qint32 app : {100, 200}) {
        ScreenCaptureTarget target;
        target.kind = ScreenCaptureTarget::Kind::Window;
        target.processId = app;
        target.geometry = QRect(0, 0, 640, 480);
        capture.windows.append(target);
        processes.add({ProcessRow{app, 1, QStringLiteral("term")}, {}, {}});
        processes.add({ProcessRow{app + 1, app, QStringLiteral("bash")}, {}, {}});
        processes.add(
            {ProcessRow{app + 2, app + 1, QStringLiteral("make")}, QStringList{QStringLiteral("make")}, {}});
    }
    ScreenReader reader(capture, recognizer, true);
    ContextEngine engine({windows, accessibility, processes, files, children, reader});
    engine.start();
    double mainSeconds = 0;
    qint32 next = 100;
    for (auto _ : state) {
        const double before = threadCpuSeconds();
        ActiveWindowInfo window;
        window.pid = next;
        window.wmClassName = QStringLiteral("term");
        window.title = QStringLiteral("окно %1").arg(next);
        windows.setActiveWindow(window);
        next = next == 100 ? 200 : 100;
        bool done = false;
        auto run = [](ContextEngine& e, bool& finished) -> QCoro::Task<> {
            static_cast<void>(co_await e.capture());
            finished = true;
        };
        auto task = run(engine, done);
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        mainSeconds += threadCpuSeconds() - before;
    }
    state.counters["main_ms"] = benchmark::Counter(mainSeconds * 1000.0 / double(state.iterations()));
}
BENCHMARK(snapshotAfterFocusChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console output, and then the ratio of our window recognition to the bare call.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (g_wallRatio <= 0) {
            return;
        }
        std::printf("window recognition 1920x1080 / bare Tesseract call on the same picture (baseline): "
                    "wall %.3fx, cpu %.3fx (goal: at most 1.2x)\n",
                    g_wallRatio, g_cpuRatio);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

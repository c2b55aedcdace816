/*
 * Captures real windows and screens from an X display, first through the stream alone and then
 * through the whole recorder. ChangingWindow supplies moving content, windowTarget() describes it
 * as a capture target, and the results are judged by the frames delivered or by probing the
 * finished files. The window repaints from a timer, so the tests must keep the event loop running
 * while they wait. Each test skips itself when Qt is not running on X11.
 */
#include "ManualScreenPicker.h"
#include "MediaProbe.h"
#include "Platform/FFmpeg/FFmpegVideoEncoderFactory.h"
#include "Platform/X11Capture/X11ScreenCaptureSource.h"
#include "Platform/X11Capture/X11ScreenCaptureStream.h"
#include "Services/Meeting/MeetingScreenRecorder.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

// Under the test session's Xvfb: a window of this process that changes colour ten times a second
// is captured through X11 and recorded.
namespace {

// Each timer tick advances the step and asks for a repaint, and the step alone decides what is
// painted, so successive captures differ.
class ChangingWindow : public QWidget
{
public:
    ChangingWindow()
    {
        setFixedSize(640, 480);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_step;
            update();
        });
        m_timer.start(100);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The hue moves 37 degrees a step and wraps: step 10 gives 370 % 360 = 10.
        painter.fillRect(rect(), QColor::fromHsv((m_step * 37) % 360, 200, 220));
        // The product is taken before the remainder, so step 86 puts the square at 602 % 600 = 2.
        // Its left edge is at most 599, which keeps all 40 pixels inside the 640 wide window.
        painter.fillRect(QRect(m_step * 7 % 600, 100, 40, 40), Qt::black);
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

ScreenCaptureTarget windowTarget(const QWidget& window)
{
    ScreenCaptureTarget target;
    target.kind = ScreenCaptureTarget::Kind::Window;
    target.windowId = window.winId();
    target.geometry = QRect(window.pos(), window.size());
    return target;
}

} // namespace

TEST(X11ScreenCapture, ListsTheScreens)
{
    if (!onX11()) {
        GTEST_SKIP() << "needs an X display";
    }
    X11ScreenCaptureSource source;
    const auto targets = source.targets();
    const auto screens = std::count_if(targets.begin(), targets.end(), [](const ScreenCaptureTarget& target) {
        return target.kind == ScreenCaptureTarget::Kind::Screen && target.geometry.width() > 0;
    });
    EXPECT_GE(screens, 1);
}

TEST(X11ScreenCapture, DeliversFramesOfTheWindowAndEndsWhenItCloses)
{
    if (!onX11()) {
        GTEST_SKIP() << "needs an X display";
    }
    auto window = std::make_unique<ChangingWindow>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    X11ScreenCaptureStream stream;
    // Atomics keep these values well defined even if the callbacks run on another thread than the
    // test.
    std::atomic<int> frames = 0;
    std::atomic<int> width = 0;
    std::atomic<int> height = 0;
    std::atomic<bool> ended = false;
    const auto started = stream.start(
        windowTarget(*window), 15,
        [&](const ScreenFrame& frame) {
            // The size is stored before the count goes up, so once the test sees five frames,
            // width and height have been set.
            width = frame.width;
            height = frame.height;
            ++frames;
        },
        [&](const QString&) { ended = true; });
    ASSERT_TRUE(started) << qPrintable(started.error());
    QTRY_VERIFY_WITH_TIMEOUT(frames.load() >= 5, 10000);
    EXPECT_EQ(width.load(), 640);
    EXPECT_EQ(height.load(), 480);
    // Destroying the widget takes the X window away under the running stream, which has to notice
    // and report it through the second callback. stop() then follows on a stream that has already
    // ended.
    window.reset();
    QTRY_VERIFY_WITH_TIMEOUT(ended.load(), 10000);
    stream.stop();
}

TEST(X11ScreenCapture, AWindowThatDoesNotExistCannotStart)
{
    if (!onX11()) {
        GTEST_SKIP() << "needs an X display";
    }
    X11ScreenCaptureStream stream;
    ScreenCaptureTarget target;
    target.kind = ScreenCaptureTarget::Kind::Window;
    target.windowId = 0x7ffffff0;
    const auto started = stream.start(
        target, 15, [](const ScreenFrame&) {}, [](const QString&) {});
    // The failure must come back from start() itself, as the callbacks given here do nothing.
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), QStringLiteral("Запись экрана не началась: окно не удаётся прочитать"));
}

TEST(X11ScreenCapture, RecordsAWindowAndTheScreenIntoPiecesWithOffsets)
{
    if (!onX11()) {
        GTEST_SKIP() << "needs an X display";
    }
    ChangingWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir dir;
    ManualScreenPicker picker;
    X11ScreenCaptureSource source;
    FFmpegVideoEncoderFactory encoders;
    MeetingScreenRecorder recorder(picker, source, encoders);
    // Placing the meeting's start a minute back makes the expected offsets about 60 s. An offset
    // counted from the start of the recording would be near 0 and fail the checks below.
    const QDateTime meetingStart = QDateTime::currentDateTime().addSecs(-60);
    const auto secondsIntoMeeting = [&meetingStart] {
        return meetingStart.msecsTo(QDateTime::currentDateTime()) / 1000.0;
    };

    const double firstAsked = secondsIntoMeeting();
    // toggle() only asks for a target here; recording begins once the picker answers, and it must
    // be on as soon as choose() returns.
    recorder.toggle(dir.path(), meetingStart);
    picker.choose(windowTarget(window));
    ASSERT_TRUE(recorder.isRecording());
    QTest::qWait(1500);
    recorder.toggle(dir.path(), meetingStart);
    // Stopping takes effect later, so the test waits for it. The next toggle() has to find the
    // recorder idle to begin a second piece instead of acting on the first.
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.isRecording(), 10000);
    const double firstStopped = secondsIntoMeeting();

    recorder.toggle(dir.path(), meetingStart);
    const auto targets = source.targets();
    const auto firstScreen =
        *std::find_if(targets.begin(), targets.end(), [](const ScreenCaptureTarget& target) {
            return target.kind == ScreenCaptureTarget::Kind::Screen;
        });
    picker.choose(firstScreen);
    ASSERT_TRUE(recorder.isRecording());
    QTest::qWait(1500);
    // The second piece is still recording here: finish() ends it and gives the results of both, in
    // the order they were recorded.
    const auto results = QCoro::waitFor(recorder.finish());

    ASSERT_EQ(results.size(), 2);
    // The first piece begins between the ask and its stop, however slowly a busy machine started it.
    EXPECT_GE(results[0].startOffsetSeconds, firstAsked - 0.05);
    EXPECT_LT(results[0].startOffsetSeconds, firstStopped);
    // The first piece ran for a wait of 1.5 s before it was stopped, so the second must begin
    // later by about that much; 1.4 leaves a small margin.
    EXPECT_GT(results[1].startOffsetSeconds, results[0].startOffsetSeconds + 1.4);
    const auto windowVideo = MediaProbe::video(results[0].fileURL);
    const auto screenVideo = MediaProbe::video(results[1].fileURL);
    ASSERT_TRUE(windowVideo && screenVideo);
    EXPECT_EQ(windowVideo->codec, QStringLiteral("h264"));
    EXPECT_EQ(QSize(windowVideo->width, windowVideo->height), QSize(640, 480));
    EXPECT_EQ(QSize(screenVideo->width, screenVideo->height),
              MeetingScreenRecorder::captureSize(QSizeF(firstScreen.geometry.size()), 1.0));
    EXPECT_GE(windowVideo->videoFrames, 3);
    EXPECT_GE(screenVideo->videoFrames, 1);
}

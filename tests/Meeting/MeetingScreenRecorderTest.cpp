/*
 * Drives the screen recorder with a hand-operated picker and capture source but a real FFmpeg
 * encoder, and probes the files it writes. A toggle opens the picker, choosing a window starts a
 * piece, and a further toggle or the end of the capture completes it. Completion goes on in the
 * event loop, so tests wait for a state change or call `finish`, which ends whatever is open and
 * returns the pieces not yet handed out. After `finish` the recorder starts nothing more.
 */
#include "Services/Meeting/MeetingScreenRecorder.h"
#include "ManualScreenPicker.h"
#include "MediaProbe.h"
#include "Platform/FFmpeg/FFmpegVideoEncoderFactory.h"
#include "Platform/Fake/FakeScreenCaptureSource.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

ScreenCaptureTarget window(int width, int height)
{
    ScreenCaptureTarget target;
    target.kind = ScreenCaptureTarget::Kind::Window;
    target.windowId = 42;
    target.geometry = QRect(0, 0, width, height);
    return target;
}

// `states` records each change of the recording state, so a test can check that starts and stops
// come in pairs and that a failed start reports nothing.
struct ScreenRecorderFixture
{
    ScreenRecorderFixture()
    {
        QObject::connect(&recorder, &MeetingScreenRecorder::recordingChanged, &recorder,
                         [this](bool on) { states.append(on); });
    }

    // Delivers `count` frames 1/15 s apart, starting `startUs` on the capture clock, at about the
    // capture's pace (the writer drops what finds its queue full).
    void deliver(int count, qint64 startUs = 1000000)
    {
        // Waiting runs the event loop between frames. The brightness rises by 10 per frame, which
        // fits a byte for up to 26 frames.
        for (int i = 0; i < count; ++i) {
            source.latest->deliver(320, 240, uchar(i * 10), startUs + i * 66667);
            QTest::qWait(66);
        }
    }
    QList<MeetingScreenRecorder::Result> finish() { return QCoro::waitFor(recorder.finish()); }
    QStringList files() const { return QDir(dir.path()).entryList({QStringLiteral("*.mp4")}); }

    QTemporaryDir dir;
    ManualScreenPicker picker;
    FakeScreenCaptureSource source;
    FFmpegVideoEncoderFactory encoders;
    MeetingScreenRecorder recorder{picker, source, encoders};
    QList<bool> states;
};

} // namespace

TEST(MeetingScreenRecorder, CapturesAtMostNineteenTwentyWideAndEven)
{
    // Points are multiplied by the scale, shrunk to a width of 1920 if wider, and cut down to even
    // numbers. 1512×982 at 2 is 3024×1964, which shrinks to 1920×1246.98 and ends as 1920×1246.
    // Height has no limit of its own, as the 3412 in the last row shows.
    const struct
    {
        QSizeF points;
        double scale;
        QSize pixels;
    } cases[] = {
        {{1512, 982}, 2, {1920, 1246}},  {{2560, 1440}, 1, {1920, 1080}}, {{3440, 1440}, 1, {1920, 802}},
        {{1920, 1080}, 1, {1920, 1080}}, {{801, 601}, 1, {800, 600}},     {{1000.6, 500.5}, 1, {1000, 500}},
        {{961, 540.5}, 2, {1920, 1078}}, {{1080, 1920}, 2, {1920, 3412}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingScreenRecorder::captureSize(c.points, c.scale), c.pixels)
            << c.points.width() << "x" << c.points.height() << " @" << c.scale;
    }
}

TEST(MeetingScreenRecorder, NamesPiecesAfterAFreshUuid)
{
    const QString name = MeetingScreenRecorder::newFileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^video-[0-9A-F]{8}\\.mp4$")).match(name).hasMatch())
        << qPrintable(name);
    EXPECT_NE(name, MeetingScreenRecorder::newFileName());
}

TEST(MeetingScreenRecorder, TwoPiecesGiveTwoPlayableFilesWithTheirOffsets)
{
    ScreenRecorderFixture f;
    // Places the meeting's start 330.25 seconds in the past, so an offset counted from anything
    // else, such as the first toggle, would be far off.
    const QDateTime meetingStart = QDateTime::currentDateTime().addMSecs(-330250);
    f.recorder.toggle(f.dir.path(), meetingStart);
    f.recorder.toggle(f.dir.path(), meetingStart);
    EXPECT_EQ(f.picker.presentations, 1) << "a toggle while the picker is up is ignored";
    const auto secondsIn = [&meetingStart] {
        return double(meetingStart.msecsTo(QDateTime::currentDateTime())) / 1000.0;
    };
    // Clock readings just before and just after the choice enclose the piece's offset, so no
    // tolerance has to be guessed.
    const double chosenFrom = secondsIn();
    f.picker.choose(window(640, 480));
    const double chosenBy = secondsIn();
    ASSERT_TRUE(f.recorder.isRecording());
    EXPECT_EQ(f.source.latest->maxFramesPerSecond(), 15);
    f.deliver(20);
    f.recorder.toggle(f.dir.path(), meetingStart);
    EXPECT_TRUE(f.recorder.isRecording()) << "the stop is only scheduled";
    // The second state is the stop; it arrives only once the event loop has run and the piece is
    // complete.
    QTRY_VERIFY_WITH_TIMEOUT(f.states.size() == 2, 10000);

    // Keeps the two pieces apart by more than the 0.25 seconds demanded of their offsets below.
    QTest::qWait(300);
    f.recorder.toggle(f.dir.path(), meetingStart);
    f.picker.choose(window(3440, 1440));
    // This piece is still recording when `finish` is called, which must stop it and return it
    // together with the first.
    f.deliver(10, 5000000);
    const auto results = f.finish();

    EXPECT_EQ(f.states, QList<bool>({true, false, true, false}));
    ASSERT_EQ(results.size(), 2);
    EXPECT_NE(results[0].fileURL, results[1].fileURL);
    // The piece starts when the window is chosen, counted from the meeting's start.
    EXPECT_GE(results[0].startOffsetSeconds, chosenFrom);
    EXPECT_LE(results[0].startOffsetSeconds, chosenBy);
    EXPECT_GT(results[1].startOffsetSeconds, results[0].startOffsetSeconds + 0.25);
    const auto first = MediaProbe::video(results[0].fileURL);
    const auto second = MediaProbe::video(results[1].fileURL);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->codec, QStringLiteral("h264"));
    EXPECT_EQ(QSize(first->width, first->height), QSize(640, 480));
    EXPECT_EQ(QSize(second->width, second->height), QSize(1920, 802));
    // Frames that find the writer's queue full are dropped, never waited for: how many get in
    // depends on how fast the encoder runs beside the capture on this machine.
    EXPECT_GE(first->videoFrames, 2);
    EXPECT_LE(first->videoFrames, 20);
    // The capture clock began at one second. Had the frames kept those times, the file could run
    // to about 2.3 seconds, well over the limit of about 1.43.
    EXPECT_LE(first->durationSeconds, 20.0 / 15.0 + 0.1) << "time zero is the first frame";
    EXPECT_TRUE(f.finish().isEmpty()) << "a second finish has nothing left";
}

TEST(MeetingScreenRecorder, APieceWithoutFramesIsNotListed)
{
    ScreenRecorderFixture f;
    f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
    f.picker.choose(window(320, 240));
    const auto results = f.finish();
    EXPECT_TRUE(results.isEmpty());
    // The recording did start and stop, but with no frame delivered it leaves neither a file nor a
    // result.
    EXPECT_EQ(f.states, QList<bool>({true, false}));
    EXPECT_TRUE(f.files().isEmpty()) << "nothing was written";
}

TEST(MeetingScreenRecorder, CancelAndFailureLeaveItIdle)
{
    ScreenRecorderFixture f;
    f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
    f.picker.cancel();
    f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
    EXPECT_EQ(f.picker.presentations, 2) << "the picker comes up again";
    f.picker.fail(QStringLiteral("no display"));
    EXPECT_FALSE(f.recorder.isRecording());

    // Here the picker succeeds and the capture itself fails to start, so no state change may be
    // reported.
    f.source.startError = QStringLiteral("the window cannot be read");
    f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
    f.picker.choose(window(320, 240));
    EXPECT_FALSE(f.recorder.isRecording());
    EXPECT_TRUE(f.states.isEmpty());
    EXPECT_TRUE(f.files().isEmpty());
    EXPECT_TRUE(f.finish().isEmpty());
}

TEST(MeetingScreenRecorder, FinishWhilePickingDismissesAndNothingStartsAfterwards)
{
    ScreenRecorderFixture f;
    f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
    ASSERT_TRUE(f.picker.isUp());
    EXPECT_TRUE(f.finish().isEmpty());
    EXPECT_EQ(f.picker.dismissals, 1);
    // A choice that arrives after the picker was dismissed is ignored, and the toggle below does
    // not open it again.
    f.picker.choose(window(320, 240));
    f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
    EXPECT_FALSE(f.recorder.isRecording());
    EXPECT_EQ(f.picker.presentations, 1);
}

TEST(MeetingScreenRecorder, AClosedWindowEndsThePieceLikeAToggle)
{
    ScreenRecorderFixture f;
    f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
    f.picker.choose(window(320, 240));
    f.deliver(5);
    // The source ends the capture by itself; the recorder has to complete the piece without a
    // toggle.
    f.source.latest->end();
    QTRY_COMPARE_WITH_TIMEOUT(f.states, QList<bool>({true, false}), 10000);
    const auto results = f.finish();
    ASSERT_EQ(results.size(), 1);
    EXPECT_GE(MediaProbe::video(results[0].fileURL)->videoFrames, 1);
}

TEST(MeetingScreenRecorder, FinishWaitsForAPieceStillBeingCompleted)
{
    ScreenRecorderFixture f;
    f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
    f.picker.choose(window(320, 240));
    f.deliver(5);
    f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
    // Runs the pending events once, so the scheduled stop can begin while the file may still be
    // unfinished. `finish` must then wait for that piece and not return an empty list.
    QTest::qWait(0);
    const auto results = f.finish();
    EXPECT_EQ(results.size(), 1);
}

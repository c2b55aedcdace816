/*
 * Feeds VideoWriter grey 320×240 frames with chosen timestamps, then finishes it and probes the
 * file on disk. The frames differ only in their time and in whether they are marked complete,
 * which decides where the video starts and whether there is one at all.
 */
#include "Services/Meeting/VideoWriter.h"
#include "MediaProbe.h"
#include "Platform/FFmpeg/FFmpegVideoEncoderFactory.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The pixel buffer is local, so it outlives append() only by the 60 ms wait, during which the
// event loop runs.
void deliver(VideoWriter& writer, qint64 timestampUs, bool complete)
{
    std::vector<uchar> pixels(320 * 240 * 4, 0x80);
    writer.append(ScreenFrame{pixels.data(), 320, 240, 320 * 4, timestampUs, complete});
    QTest::qWait(60);
}

} // namespace

TEST(VideoWriter, StartsAtTheFirstCompleteFrameAndAnswersFinishOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("video-00000000.mp4"));
    FFmpegVideoEncoderFactory encoders;
    auto writer = VideoWriter::create(encoders, path, 320, 240);
    ASSERT_TRUE(writer);
    deliver(**writer, 1000000, false);
    deliver(**writer, 1066000, false);
    for (int i = 0; i < 6; ++i) {
        // Timestamps run from 2.0 to 2.5 s. That span plus one 0.1 s frame is 0.6 s, just under
        // the limit checked below; counting from the idle frame at 1.0 s would give at least 1.5
        // s.
        deliver(**writer, 2000000 + i * 100000, true);
    }
    EXPECT_TRUE(QCoro::waitFor((*writer)->finish()));
    EXPECT_TRUE(QCoro::waitFor((*writer)->finish())) << "the same answer, the file finished once";
    const auto probe = MediaProbe::video(path);
    ASSERT_TRUE(probe);
    EXPECT_EQ(QSize(probe->width, probe->height), QSize(320, 240));
    EXPECT_GE(probe->videoFrames, 1);
    EXPECT_LE(probe->durationSeconds, 0.61) << "time zero is the first complete frame, not the idle ones";
    // The mask leaves the group and other bits: 0x0FFF drops the owner's 0x7000, and ~0x0700 drops
    // the current user's.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0FFF & ~0x0700, 0) << "readable by its owner only";
}

TEST(VideoWriter, WithoutACompleteFrameNothingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("video-00000001.mp4"));
    FFmpegVideoEncoderFactory encoders;
    auto writer = VideoWriter::create(encoders, path, 320, 240);
    ASSERT_TRUE(writer);
    deliver(**writer, 1000000, false);
    EXPECT_FALSE(QCoro::waitFor((*writer)->finish()));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(VideoWriter, RefusesASizeTheEncoderCannotTake)
{
    FFmpegVideoEncoderFactory encoders;
    EXPECT_FALSE(VideoWriter::create(encoders, QStringLiteral("/tmp/x.mp4"), 0, 240));
    // The height is the same valid 240 as before, so the odd width alone must cause the refusal.
    EXPECT_FALSE(VideoWriter::create(encoders, QStringLiteral("/tmp/x.mp4"), 321, 240));
}

/*
 * Encodes short clips on the spot and opens them through the Qt player factory, first directly and
 * then behind `PlaybackClock`. The direct test takes one player through status, duration, seek and
 * picture in that order, and each step waits on the event loop for what the next one needs. The
 * clock test pairs the Qt videos with a fake audio side.
 */
#include "Platform/FFmpeg/FFmpegVideoEncoderFactory.h"
#include "Platform/Fake/FakeAudioPartsPlayer.h"
#include "Platform/ScreenVideo/QtScreenVideoPlayer.h"
#include "Services/MeetingPlayback/PlaybackClock.h"

#include <QCoroTask>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

// Screen videos through Qt Multimedia's player: a generated H.264 piece in the media cache plays
// and hands over its pictures, one outside it is never opened.
namespace {

// Writes 15 frames for each second, stamped in microseconds: 3 seconds make 45 frames, the last at
// 44 * 1000000 / 15 = 2933333. Returns false as soon as the encoder fails to open, begin, encode
// or finish.
bool writeScreenVideo(const QString& path, int seconds)
{
    FFmpegVideoEncoderFactory encoders;
    auto encoder = encoders.create(path, 320, 240);
    if (!encoder || !(*encoder)->begin()) {
        return false;
    }
    std::vector<uchar> pixels(std::size_t(320 * 240 * 4), 0x80);
    for (int frame = 0; frame < seconds * 15; ++frame) {
        std::fill(pixels.begin(), pixels.end(), uchar(frame * 3));
        const ScreenFrame picture{pixels.data(), 320, 240, 320 * 4, 0, true};
        // The frame number is widened before the multiplication, which would overflow a 32-bit int
        // from frame 2148 on. Dividing last keeps the rounding from adding up over the frames.
        if (!(*encoder)->encode(picture, qint64(frame) * 1000000 / 15)) {
            return false;
        }
    }
    return bool((*encoder)->finish());
}

TEST(ScreenVideoPlaybackTest, AVideoInTheMediaCacheBecomesReadyAndOneOutsideItFails)
{
    QTemporaryDir cache;
    QTemporaryDir elsewhere;
    const QString inside = cache.filePath(QStringLiteral("screen-0.mp4"));
    const QString outside = elsewhere.filePath(QStringLiteral("screen-0.mp4"));
    ASSERT_TRUE(writeScreenVideo(inside, 3));
    ASSERT_TRUE(writeScreenVideo(outside, 3));
    QtScreenVideoPlayerFactory factory{MediaSourcePolicy(cache.path())};

    auto refused = factory.create(QUrl::fromLocalFile(outside));
    // Checked without a wait: the refusal has to be in place by the time `create` returns.
    EXPECT_EQ(refused->status(), ScreenVideoPlayer::Status::Failed);

    auto player = factory.create(QUrl::fromLocalFile(inside));
    // Waits for any known status, so a failed load shows in the next check instead of running out
    // the time.
    ASSERT_TRUE(
        QTest::qWaitFor([&player] { return player->status() != ScreenVideoPlayer::Status::Unknown; }, 10000));
    EXPECT_EQ(player->status(), ScreenVideoPlayer::Status::Ready);
    ASSERT_TRUE(QTest::qWaitFor([&player] { return player->duration().has_value(); }, 10000));
    EXPECT_NEAR(*player->duration(), 3.0, 0.2);

    bool sought = false;
    player->seek(2.0, 0.1, [&sought] { sought = true; });
    ASSERT_TRUE(QTest::qWaitFor([&sought] { return sought; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&player] { return std::abs(player->currentTime() - 2.0) <= 0.1; }, 5000));

    QImage picture;
    player->setPictureHandler([&picture](const QImage& shown) { picture = shown; });
    player->play(1.0);
    ASSERT_TRUE(QTest::qWaitFor([&picture] { return !picture.isNull(); }, 10000));
    EXPECT_EQ(picture.size(), QSize(320, 240));
    player->pause();
    // The handler writes to `picture`, which is declared after `player` and so destroyed before
    // it; it must be gone by then.
    player->setPictureHandler({});
}

TEST(ScreenVideoPlaybackTest, TheClockShowsAVideoThatCannotBeReadAsNone)
{
    QTemporaryDir cache;
    const QString broken = cache.filePath(QStringLiteral("screen-0.mp4"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file lies inside the cache, so its content is what makes it unplayable, not its place.
    file.write("not a video");
    file.close();
    FakeAudioPartsPlayerFactory audio;
    const QUrl part(QStringLiteral("https://media.example/audio-0.m4a"));
    audio.lengths = {{part, 60.0}};
    QtScreenVideoPlayerFactory videos{MediaSourcePolicy(cache.path())};
    PlaybackClock clock(audio, videos);
    QCoro::waitFor(clock.load({part}));
    clock.setVideos({{QUrl::fromLocalFile(broken), 0}});
    EXPECT_TRUE(QTest::qWaitFor([&clock] { return clock.videoPlayer() == nullptr; }, 10000));
    // The seek goes to a second after the video's start, to see that the clock does not bring the
    // failed video back.
    clock.seek(3);
    EXPECT_EQ(clock.videoPlayer(), nullptr);
}

} // namespace

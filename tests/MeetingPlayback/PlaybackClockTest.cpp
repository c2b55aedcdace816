#include "Services/MeetingPlayback/PlaybackClock.h"
#include "Platform/Fake/FakeAudioPartsPlayer.h"
#include "Platform/Fake/FakeScreenVideoPlayer.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QUrl part(int index)
{
    return QUrl(QStringLiteral("https://media.example/audio-%1.m4a").arg(index));
}

class PlaybackClockTest : public ::testing::Test
{
protected:
    // Parts of 10.0, 20.4 and 30.2 s.
    void loadThreeParts()
    {
        players.lengths = {{part(0), 10.0}, {part(1), 20.4}, {part(2), 30.2}};
        QCoro::waitFor(clock.load({part(0), part(1), part(2)}));
        ASSERT_NE(players.player, nullptr);
        players.player->calls.clear();
    }

    FakeAudioPartsPlayerFactory players;
    FakeScreenVideoPlayerFactory videos;
    PlaybackClock clock{players, videos};
};

TEST_F(PlaybackClockTest, LoadRaisesTheLengthToTheRoundedTotalAndNeverLowersIt)
{
    struct Case
    {
        qint64 ownerDuration;
        qint64 expected;
    };
    for (const Case& c : {Case{0, 61}, Case{60, 61}, Case{90, 90}}) {
        FakeAudioPartsPlayerFactory factory;
        factory.lengths = {{part(0), 10.0}, {part(1), 20.4}, {part(2), 30.2}};
        PlaybackClock subject(factory, videos);
        subject.setDuration(c.ownerDuration);
        QCoro::waitFor(subject.load({part(0), part(1), part(2)}));
        EXPECT_EQ(subject.duration(), c.expected) << c.ownerDuration;
        EXPECT_TRUE(subject.hasAudio());
    }
    FakeAudioPartsPlayerFactory halves;
    halves.lengths = {{part(0), 59.5}};
    PlaybackClock rounded(halves, videos);
    QCoro::waitFor(rounded.load({part(0)}));
    EXPECT_EQ(rounded.duration(), 60);
}

TEST_F(PlaybackClockTest, SeekChoosesThePartByItsOffsetAndSeeksExactlyInsideIt)
{
    loadThreeParts();
    struct Case
    {
        qint64 asked;
        QStringList calls;
        double time;
    };
    const QList<Case> cases = {
        {30, {"queue 1", "seek 20"}, 30},    {31, {"queue 2", "seek 0.6"}, 31}, {35, {"seek 4.6"}, 35},
        {10, {"queue 1", "seek 0"}, 10},     {0, {"queue 0", "seek 0"}, 0},     {-5, {"seek 0"}, 0},
        {200, {"queue 2", "seek 30.6"}, 61},
    };
    for (const Case& c : cases) {
        players.player->calls.clear();
        clock.seek(c.asked);
        EXPECT_EQ(players.player->calls, c.calls) << c.asked;
        EXPECT_DOUBLE_EQ(clock.time(), c.time) << c.asked;
    }
}

TEST_F(PlaybackClockTest, SeekWithoutAudioOnlyMovesTimeWithinTheLength)
{
    struct Case
    {
        qint64 duration;
        qint64 asked;
        double time;
    };
    for (const Case& c : {Case{100, -5, 0}, Case{100, 40, 40}, Case{100, 200, 100}, Case{0, 10, 0}}) {
        clock.setDuration(c.duration);
        clock.seek(c.asked);
        EXPECT_DOUBLE_EQ(clock.time(), c.time) << c.duration << " " << c.asked;
    }
}

TEST_F(PlaybackClockTest, EveryAssignmentIsAnnouncedEvenOfAnEqualValue)
{
    QSignalSpy changed(&clock, &PlaybackClock::changed);
    clock.setDuration(10);
    clock.setDuration(10);
    clock.seek(3);
    clock.seek(3);
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(PlaybackClockTest, TheTimeFollowsThePartHeardAndTheEndOfTheLastPartStops)
{
    loadThreeParts();
    clock.setDuration(70);
    clock.play();
    EXPECT_TRUE(players.player->playing);
    players.player->hear(4.5);
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(clock.time(), 4.5);
    players.player->endPart();
    EXPECT_TRUE(clock.isPlaying());
    players.player->hear(1.25);
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(clock.time(), 11.25);
    players.player->endPart();
    players.player->endPart();
    EXPECT_FALSE(clock.isPlaying());
    EXPECT_DOUBLE_EQ(clock.time(), 70.0);
    EXPECT_FALSE(players.player->playing);

    players.player->calls.clear();
    clock.play();
    EXPECT_EQ(players.player->calls, (QStringList{"queue 0", "seek 0", "play 1"}));
    EXPECT_DOUBLE_EQ(clock.time(), 0.0);
}

TEST_F(PlaybackClockTest, PlayNearTheEndStartsOverAndAZeroLengthNeverPlays)
{
    clock.play();
    EXPECT_FALSE(clock.isPlaying());
    struct Case
    {
        double heard;
        double expected;
    };
    for (const Case& c : {Case{10, 0}, Case{9.75, 0}, Case{9.5, 9.5}}) {
        FakeAudioPartsPlayerFactory factory;
        factory.lengths = {{part(0), 10.0}};
        PlaybackClock subject(factory, videos);
        QCoro::waitFor(subject.load({part(0)}));
        subject.play();
        factory.player->hear(c.heard);
        QTest::qWait(300);
        subject.pause();
        subject.play();
        EXPECT_DOUBLE_EQ(subject.time(), c.expected) << c.heard;
        EXPECT_TRUE(subject.isPlaying());
    }
}

TEST_F(PlaybackClockTest, TheSimulatedClockAdvancesBySpeedAndPausesExactlyAtTheEnd)
{
    clock.setDuration(1);
    clock.cycleSpeed();
    clock.cycleSpeed();
    EXPECT_DOUBLE_EQ(clock.speed(), 2.0);
    clock.play();
    QTest::qWait(330);
    EXPECT_DOUBLE_EQ(clock.time(), 0.5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !clock.isPlaying(); }, 2000));
    EXPECT_DOUBLE_EQ(clock.time(), 1.0);
}

TEST_F(PlaybackClockTest, PauseStopsTheSimulatedTicksAtOnce)
{
    clock.setDuration(100);
    clock.play();
    QTest::qWait(280);
    clock.pause();
    const double paused = clock.time();
    QTest::qWait(600);
    EXPECT_DOUBLE_EQ(clock.time(), paused);
}

TEST_F(PlaybackClockTest, SpeedCyclesAndReachesAPlayingPlayer)
{
    loadThreeParts();
    const QList<double> expected = {1.5, 2.0, 1.0};
    for (double speed : expected) {
        clock.cycleSpeed();
        EXPECT_DOUBLE_EQ(clock.speed(), speed);
    }
    EXPECT_TRUE(players.player->calls.isEmpty());
    clock.play();
    clock.cycleSpeed();
    EXPECT_DOUBLE_EQ(players.player->rate, 1.5);
}

TEST_F(PlaybackClockTest, ALoadWithoutLengthChangesNothing)
{
    clock.setDuration(30);
    QCoro::waitFor(clock.load({}));
    QCoro::waitFor(clock.load({part(7), part(8)}));
    EXPECT_FALSE(clock.hasAudio());
    EXPECT_EQ(players.created, 0);
    EXPECT_EQ(clock.duration(), 30);
}

TEST_F(PlaybackClockTest, AFailedPartKeepsItsPlaceWithTheOffsetOfThePartAfterIt)
{
    players.lengths = {{part(0), 10.0}, {part(2), 5.0}};
    QCoro::waitFor(clock.load({part(0), part(1), part(2)}));
    EXPECT_EQ(clock.duration(), 15);
    players.player->calls.clear();
    clock.seek(12);
    EXPECT_EQ(players.player->calls, (QStringList{"queue 2", "seek 2"}));
}

TEST_F(PlaybackClockTest, ALoadAfterTheSimulatedClockRanGoesOnFromTheWholeSecond)
{
    clock.setDuration(100);
    clock.play();
    QTest::qWait(1100);
    players.lengths = {{part(0), 60.0}, {part(1), 60.0}};
    QCoro::waitFor(clock.load({part(0), part(1)}));
    const double resumed = clock.time();
    ASSERT_GT(resumed, 0.0);
    EXPECT_DOUBLE_EQ(resumed, double(qint64(resumed)));
    EXPECT_TRUE(clock.isPlaying());
    EXPECT_TRUE(players.player->playing);
    EXPECT_EQ(players.player->calls, (QStringList{QStringLiteral("seek %1").arg(resumed), "play 1"}));
}

TEST_F(PlaybackClockTest, ASupersededLoadIsDroppedAndTheLastLoadWins)
{
    players.lengths = {{part(0), 10.0}, {part(1), 20.0}};
    players.measureDelayMs = 100;
    auto first = clock.load({part(0)});
    auto second = clock.load({part(1)});
    QCoro::waitFor(std::move(second));
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(players.created, 1);
    EXPECT_EQ(clock.duration(), 20);
}

} // namespace

namespace {

QUrl video(int index)
{
    return QUrl(QStringLiteral("https://media.example/screen-%1.mp4").arg(index));
}

// A clock with 1000 s of audio, so seeks keep the videos in step.
class PlaybackClockVideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        players.lengths = {{part(0), 1000.0}};
        QCoro::waitFor(clock.load({part(0)}));
    }

    FakeScreenVideoPlayer* shown() const { return static_cast<FakeScreenVideoPlayer*>(clock.videoPlayer()); }

    FakeAudioPartsPlayerFactory players;
    FakeScreenVideoPlayerFactory videos;
    PlaybackClock clock{players, videos};
};

TEST_F(PlaybackClockVideoTest, TheVideoCoveringTheTimeIsShownAtItsOwnPosition)
{
    clock.setVideos({{video(1), 600}, {video(0), 0}});
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->url, video(0));
    FakeScreenVideoPlayer* first = shown();
    first->becomes(ScreenVideoPlayer::Status::Ready, 300);
    clock.seek(650);
    FakeScreenVideoPlayer* second = videos.playerFor(video(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(shown(), second);
    // Shown while it loads; placed once it is ready.
    EXPECT_TRUE(second->seeks.isEmpty());
    second->becomes(ScreenVideoPlayer::Status::Ready, 120);
    QTest::qWait(0);
    EXPECT_EQ(second->seeks, QStringList{"50±0.1"});
    second->finishSeek();
    QTest::qWait(0);
    struct Case
    {
        qint64 at;
        FakeScreenVideoPlayer* video;
        double position;
    };
    for (const Case& c :
         {Case{100, first, 100}, Case{350, nullptr, 0}, Case{650, second, 50}, Case{800, nullptr, 0}}) {
        clock.seek(c.at);
        first->finishSeek();
        QTest::qWait(0);
        EXPECT_EQ(shown(), c.video) << c.at;
        if (c.video) {
            EXPECT_DOUBLE_EQ(c.video->currentTime(), c.position) << c.at;
        }
    }
    EXPECT_EQ(videos.made.size(), 2);
}

TEST_F(PlaybackClockVideoTest, DriftIsCorrectedAboveHalfASecondOneSeekAtATime)
{
    clock.setVideos({{video(0), 10}});
    clock.seek(20);
    FakeScreenVideoPlayer* player = videos.playerFor(video(0));
    ASSERT_NE(player, nullptr);
    player->hear(9.5);
    player->becomes(ScreenVideoPlayer::Status::Ready);
    QTest::qWait(0);
    EXPECT_TRUE(player->seeks.isEmpty());
    player->hear(9.49);
    clock.seek(20);
    EXPECT_EQ(player->seeks, QStringList{"10±0.1"});
    player->hear(3);
    clock.seek(20);
    EXPECT_EQ(player->seeks.size(), 1);
    player->hear(3);
    player->finishSeek();
    QTest::qWait(0);
    EXPECT_EQ(player->seeks.size(), 2);
}

TEST_F(PlaybackClockVideoTest, TheShownVideoFollowsPlayPauseAndSpeed)
{
    clock.setVideos({{video(0), 0}});
    FakeScreenVideoPlayer* player = shown();
    ASSERT_NE(player, nullptr);
    clock.play();
    EXPECT_DOUBLE_EQ(player->rate(), 1.0);
    clock.cycleSpeed();
    EXPECT_DOUBLE_EQ(player->rate(), 1.5);
    clock.pause();
    EXPECT_DOUBLE_EQ(player->rate(), 0.0);
}

TEST_F(PlaybackClockVideoTest, AFailedVideoStaysHiddenUntilTheVideosAreSetAgain)
{
    const QList<MeetingPlayback::Video> list = {{video(0), 0}};
    clock.setVideos(list);
    shown()->becomes(ScreenVideoPlayer::Status::Failed);
    QTest::qWait(0);
    EXPECT_EQ(shown(), nullptr);
    clock.seek(5);
    EXPECT_EQ(shown(), nullptr);
    clock.setVideos(list);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(videos.made.size(), 2);
}

TEST_F(PlaybackClockVideoTest, OfTwoVideosWithOneStartTheLaterIsShownAndAnEmptyListShowsNone)
{
    clock.setVideos({{video(0), 0}, {video(1), 0}});
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->url, video(1));
    clock.setVideos({});
    EXPECT_EQ(clock.videoPlayer(), nullptr);
}

} // namespace

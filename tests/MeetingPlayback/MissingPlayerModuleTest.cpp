#include "Features/MeetingPlayback/MeetingPlayerHost.h"
#include "Features/MeetingPlayback/MeetingPlayerStage.h"
#include "Platform/Fake/FakeScreenVideoPlayer.h"
#include "Platform/Modules/OnDemand.h"
#include "Services/MeetingPlayback/PlaybackClock.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A meeting with recorded audio opened where the module that plays it is missing (the module
// loader pointed at a folder without it): the clock neither plays nor counts time in silence, and
// the card says why in the interface's language. A meeting without audio still counts time.
TEST(MissingPlayerModuleTest, WithoutThePlayersModuleTheCardSaysSoAndNothingPlays)
{
    QTemporaryDir empty;
    PlatformModule ffmpeg(QStringLiteral("kestro-ffmpeg"), empty.path());
    OnDemandAudioPartsPlayerFactory players(ffmpeg, MediaSourcePolicy(empty.path()));
    FakeScreenVideoPlayerFactory videos;
    Meeting meeting;
    meeting.id = QStringLiteral("m1");
    meeting.durationSeconds = 600;
    MeetingPlayerHost host(meeting, players, videos);
    MeetingPlayerStage stage(meeting, host.clock());

    host.setMedia(MeetingPlayback{{QUrl::fromLocalFile(empty.filePath(QStringLiteral("audio-0.m4a")))}, {}});
    ASSERT_TRUE(QTest::qWaitFor([&host] { return host.clock().audioUnavailable().has_value(); }, 10000));

    const QString reason = QStringLiteral("модуль %1/kestro-ffmpeg.so недоступен").arg(empty.path());
    EXPECT_EQ(host.clock().audioUnavailable(), reason);
    EXPECT_EQ(stage.toolTip(), QStringLiteral("Воспроизведение недоступно: ") + reason);
    host.clock().play();
    EXPECT_FALSE(host.clock().isPlaying());
    host.clock().toggle();
    EXPECT_FALSE(host.clock().isPlaying());
    host.seek(30);
    EXPECT_EQ(host.clock().time(), 30);
    EXPECT_FALSE(host.clock().hasAudio());

    PlaybackClock withoutAudio(players, videos);
    withoutAudio.setDuration(600);
    QCoro::waitFor(withoutAudio.load({}));
    withoutAudio.play();
    EXPECT_TRUE(withoutAudio.isPlaying());
    EXPECT_FALSE(withoutAudio.audioUnavailable().has_value());
}

} // namespace

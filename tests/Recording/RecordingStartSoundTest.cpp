#include "Services/Recording/RecordingStartSound.h"

#include <QTest>

#include <gtest/gtest.h>

#include <thread>

TEST(RecordingStartSoundTest, RestartsOnTheMainThreadFromAnyThread)
{
    RecordingStartSound sound;
    ASSERT_EQ(RecordingStartSound::shared(), &sound);
    ASSERT_TRUE(sound.hasSound());

    sound.play();
    sound.play();
    EXPECT_EQ(sound.playCount(), 2);

    std::thread background([&] { sound.play(); });
    background.join();
    EXPECT_EQ(sound.playCount(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sound.playCount() == 3; }, 10000));
}

TEST(RecordingStartSoundTest, AMissingChimeIsSilentAndTheSharedOneGoesWithItsOwner)
{
    {
        RecordingStartSound missing(nullptr, QUrl(QStringLiteral("qrc:/sounds/none.wav")));
        EXPECT_FALSE(missing.hasSound());
        missing.play();
        EXPECT_EQ(missing.playCount(), 0);
    }
    EXPECT_EQ(RecordingStartSound::shared(), nullptr);
}

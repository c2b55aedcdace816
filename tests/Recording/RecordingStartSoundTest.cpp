/*
 * Drives the recording chime against a fake speech output that logs stops, chunks and sample
 * rates, so nothing has to be heard. One test plays the bundled chime twice from the main thread
 * and once from another, comparing the log with the resource's own frames. The other gives the
 * sound a resource that cannot be loaded and checks that the output stays untouched.
 */
#include "Services/Recording/RecordingStartSound.h"
#include "Platform/Fake/FakeSpeechOutput.h"
#include "Platform/WavFile.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The chime's own samples as its resource holds them.
WavFile chimeFile()
{
    QFile file(QStringLiteral(":/sounds/laptop.wav"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    auto wav = WavFile::parse(file.readAll());
    EXPECT_TRUE(wav);
    // EXPECT only records a failure and lets the helper run on, so a value is still needed when
    // parsing fails.
    return wav ? *wav : WavFile();
}

} // namespace

// Each chime cuts off the one still sounding and plays the whole sample again at its own rate.
TEST(RecordingStartSoundTest, RestartsTheWholeChimeOnTheMainThreadFromAnyThread)
{
    FakeSpeechOutput output;
    RecordingStartSound sound(output);
    ASSERT_EQ(RecordingStartSound::shared(), &sound);
    ASSERT_TRUE(sound.hasSound());
    const WavFile chime = chimeFile();
    ASSERT_EQ(chime.format().sampleRate, 44100);
    ASSERT_EQ(chime.frameCount(), 9702);

    sound.play();
    sound.play();
    EXPECT_EQ(sound.playCount(), 2);
    // The stop comes with each play, the first included, so two plays give two stops even though
    // nothing sounded before the first.
    EXPECT_EQ(output.stopCount(), 2);
    EXPECT_EQ(output.chunks(), (QList<QByteArray>{chime.frames(), chime.frames()}));
    EXPECT_EQ(output.sampleRates(), (QList<double>{44100, 44100}));

    std::thread background([&] { sound.play(); });
    background.join();
    // The other thread has finished, yet the count is still 2: its play waits for the main
    // thread's event loop, which first runs inside the qWaitFor below and brings the count to 3.
    EXPECT_EQ(sound.playCount(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sound.playCount() == 3; }, 10000));
    EXPECT_EQ(output.chunks().size(), 3);
    EXPECT_EQ(output.stopCount(), 3);
}

TEST(RecordingStartSoundTest, AMissingChimeIsSilentAndTheSharedOneGoesWithItsOwner)
{
    FakeSpeechOutput output;
    {
        RecordingStartSound missing(output, nullptr, QUrl(QStringLiteral("qrc:/sounds/none.wav")));
        EXPECT_FALSE(missing.hasSound());
        missing.play();
        EXPECT_EQ(missing.playCount(), 0);
    }
    // The block has destroyed its sound, so the shared pointer must be cleared rather than left
    // dangling.
    EXPECT_EQ(RecordingStartSound::shared(), nullptr);
    EXPECT_TRUE(output.chunks().isEmpty());
    EXPECT_EQ(output.stopCount(), 0);
}

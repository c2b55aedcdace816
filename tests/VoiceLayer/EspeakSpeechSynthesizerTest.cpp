/*
 * Speaks a short word and a longer sentence through the desktop voice into a fake output, then
 * judges the captured sound by its duration and loudness. Each rendering gets its own launcher,
 * output and voice, while both share one scratch folder. The bounds are loose because they check
 * plausible speech, not exact samples.
 */
#include "Platform/Speech/EspeakSpeechSynthesizer.h"

#include "Platform/Fake/FakeSpeechOutput.h"
#include "Platform/Process/LinuxChildProcess.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Rendered
{
    QList<double> sampleRates;
    QByteArray frames;
    int started = 0;

    double seconds() const
    {
        // Two bytes make one sample, so 44100 bytes at 22050 Hz give 1 second; the empty check
        // keeps last() off an empty list.
        return sampleRates.isEmpty() ? 0 : double(frames.size()) / 2 / sampleRates.last();
    }

    // The root mean square of the 16-bit samples.
    double level() const
    {
        const auto* samples = reinterpret_cast<const qint16*>(frames.constData());
        const qsizetype count = frames.size() / 2;
        double sum = 0;
        for (qsizetype i = 0; i < count; ++i) {
            // Squaring keeps opposite signs from cancelling: samples 300 and -300 give a level of
            // 300, not 0.
            sum += double(samples[i]) * samples[i];
        }
        return count ? std::sqrt(sum / double(count)) : 0;
    }
};

// Speaks `text` with the real espeak-ng into an output that plays every chunk at once.
std::optional<Rendered> render(const QString& text, const QString& scratch)
{
    LinuxChildProcessLauncher launcher;
    FakeSpeechOutput output;
    output.setAutoPlay(true);
    EspeakSpeechSynthesizer voice(launcher, output, scratch);
    Rendered rendered;
    int finished = 0;
    // Connected before speak(), so a signal emitted during that call is counted too.
    QObject::connect(&voice, &SpeechSynthesizer::started, [&] { ++rendered.started; });
    QObject::connect(&voice, &SpeechSynthesizer::finished, [&] { ++finished; });
    voice.speak(text);
    // qWaitFor keeps the event loop running; after 60 seconds without a finish, the empty result
    // fails the caller's assertion.
    if (!QTest::qWaitFor([&] { return finished > 0; }, 60000)) {
        return std::nullopt;
    }
    EXPECT_EQ(finished, 1);
    rendered.sampleRates = output.sampleRates();
    for (const QByteArray& chunk : output.chunks()) {
        rendered.frames += chunk;
    }
    return rendered;
}

// The desktop voice renders Russian text through espeak-ng into sound of the length speaking it
// takes, plays it all through the output and leaves no file behind.
TEST(EspeakSpeechSynthesizer, RendersRussianSpeechIntoTheOutput)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const auto word = render(QStringLiteral("Привет."), scratch.path());
    const auto sentence = render(QStringLiteral("Привет. Сегодня хорошая погода, и я читаю этот текст вслух "
                                                "до самого конца, не торопясь."),
                                 scratch.path());
    ASSERT_TRUE(word && sentence);

    for (const Rendered* speech : {&*word, &*sentence}) {
        EXPECT_EQ(speech->started, 1);
        ASSERT_FALSE(speech->sampleRates.isEmpty());
        EXPECT_EQ(speech->sampleRates.last(), 22050);
        EXPECT_GT(speech->level(), 300) << "silence was played";
    }
    EXPECT_GT(word->seconds(), 0.2);
    EXPECT_LT(word->seconds(), 3);
    EXPECT_GT(sentence->seconds(), 2.5);
    EXPECT_LT(sentence->seconds(), 15);
    // Catches what the separate bounds let through: 2 and 3 seconds satisfy both, yet 3 is not
    // above 4.
    EXPECT_GT(sentence->seconds(), 2 * word->seconds());
    // Checked while scratch is alive, since QTemporaryDir deletes its folder on destruction.
    EXPECT_TRUE(QDir(scratch.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace

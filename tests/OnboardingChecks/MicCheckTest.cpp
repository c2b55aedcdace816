/*
 * Tests the microphone step from the level calculation up to the complete widget. Sound blocks
 * become a level between 0 and 1, MicCapture publishes it, and the level card turns it into lit
 * bars. Most tests supply a listed set of sources and a device factory, so selection, restarts and
 * the picker can be checked without audio hardware. Two tests use a real PulseAudio session and
 * skip themselves when it is not there. Device and meter changes arrive through the event loop,
 * hence the polling waits.
 */
#include "AudioSamples.h"
#include "Features/Onboarding/MicCapture.h"
#include "Features/Onboarding/MicLevelCard.h"
#include "Features/Onboarding/MicPickerPopover.h"
#include "Features/Onboarding/OnboardingChecksSteps.h"
#include "Features/Onboarding/OnboardingDictation.h"
#include "Features/Onboarding/OnboardingHotkeyTestView.h"
#include "Features/Onboarding/OnboardingMicTestView.h"
#include "Features/Onboarding/OnboardingTryView.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Platform/Pulse/PulseAudioSourceCatalog.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbTextButton.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using SampleFormat = AudioStreamFormat::SampleFormat;

// An upper bound only: qWaitFor returns as soon as its condition holds, so a large value costs
// time only on failure.
constexpr int kMicWaitMs = 15000;

// A fixed list of sources for the tests that bring their own devices.
class ListedSources : public AudioSourceCatalog
{
public:
    QList<Source> sources;
    QByteArray defaultName;
    // Makes the listing fail with an error, which is a different result from a successful but
    // empty list.
    bool unreadable = false;

    Result<QList<Source>, QString> inputSources() override
    {
        if (unreadable) {
            return makeError(QStringLiteral("no server"));
        }
        return sources;
    }
    QByteArray defaultSourceName() override { return defaultName; }
};

// The factory receives an empty name for the default input and replaces it with PulseAudio's
// default source. When opened is given it records the names as received, before that replacement,
// and it must outlive the factory, which keeps the pointer.
MicCapture::DeviceFactory pulseDevices(QList<QByteArray>* opened = nullptr)
{
    return [opened](const QByteArray& source) -> std::unique_ptr<AudioInputDevice> {
        if (opened) {
            opened->append(source);
        }
        return std::make_unique<PulseAudioInputDevice>(
            source.isEmpty() ? QByteArray(PulseAudioInputDevice::kDefaultSource) : source,
            "Microphone check");
    };
}

// Checks the variable first, because without PULSE_SERVER the client library would look for the
// user's own server, whose sources are not the ones these tests name.
bool hasTestSessionPulse()
{
    return !qEnvironmentVariableIsEmpty("PULSE_SERVER") && PulseAudioInputDevice().hasDefaultInput();
}

} // namespace

TEST(MicLevelTest, LevelOfABufferIsItsFirstChannelsLoudness)
{
    struct Case
    {
        std::vector<float> samples;
        int channels;
        std::optional<double> level;
    };
    // A loudness of 0.02 gives 0.28, a factor of 14; at that scale 0.1 would give 1.4, and the
    // result is capped at 1. In the stereo case the samples are interleaved, so the first channel
    // is silent and the loud second one must not count. An empty buffer has no level at all, which
    // differs from a level of 0.
    const std::vector<Case> cases = {
        {{0, 0, 0, 0}, 1, 0.0},  {{0.02f, -0.02f, 0.02f, -0.02f}, 1, 0.28},
        {{0.1f, -0.1f}, 1, 1.0}, {{0, 0.5f, 0, -0.5f}, 2, 0.0},
        {{}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const AudioStreamFormat format{48000, c.channels, SampleFormat::Float32};
        // The length is in frames, so four samples in two channels make 2. The buffer only points
        // into c.samples, which has to stay alive while it is read.
        const AudioInputBuffer buffer{c.samples.data(), qsizetype(c.samples.size()) / c.channels, format};
        const std::optional<double> level = MicCapture::levelOf(buffer);
        ASSERT_EQ(level.has_value(), c.level.has_value());
        if (level) {
            EXPECT_NEAR(*level, *c.level, 1e-6);
        }
    }
    // 3277 / 32768 is about 0.1, so the integer samples must reach the same capped level as the
    // float pair above.
    const std::vector<qint16> loud = {3277, -3277};
    const AudioInputBuffer int16Buffer{loud.data(), 2, AudioStreamFormat{16000, 1, SampleFormat::Int16}};
    EXPECT_NEAR(*MicCapture::levelOf(int16Buffer), 1.0, 1e-6);
}

TEST(MicLevelTest, BarsLightFromTheLeft)
{
    // The count is the level times 28, rounded up: 0.28 gives 7.84 and lights 8, 0.97 gives 27.16
    // and lights all 28. Even 0.001 lights one bar, and only 0 lights none.
    const std::vector<std::pair<double, int>> cases = {{0, 0},    {0.001, 1}, {1.0 / 28, 1}, {0.28, 8},
                                                       {0.5, 14}, {0.97, 28}, {1, 28}};
    for (const auto& [level, lit] : cases) {
        EXPECT_EQ(MicLevelCard::litCount(level), lit) << level;
    }
    MicLevelCard card;
    card.setLevel(0.5);
    // A level of 0.5 lights 14 bars, indices 0 to 13, so bar 13 is the last to light and bar 14
    // must stay dark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.litAmount(13) == 1.0; }, kMicWaitMs));
    EXPECT_EQ(card.litAmount(14), 0.0);
}

TEST(MicCaptureTest, ChoosesTheDefaultSourceAndKeepsAChosenOne)
{
    ListedSources sources;
    sources.sources = {{"usb", QStringLiteral("USB")}, {"builtin", QStringLiteral("Built-in")}};
    sources.defaultName = "builtin";
    QList<QByteArray> opened;
    MicCapture mic(sources, [&](const QByteArray& source) -> std::unique_ptr<AudioInputDevice> {
        opened.append(source);
        const AudioStreamFormat format{48000, 1, SampleFormat::Float32};
        return std::make_unique<SampleAudioInputDevice>(format, AudioSamples::sineFloat(format, 3, 440, 0.1f),
                                                        480, SampleAudioInputDevice::Pacing::RealTime);
    });
    mic.start();
    EXPECT_EQ(mic.selectedID(), QByteArray("builtin"));
    EXPECT_EQ(mic.devices().size(), 2);
    // The default input is opened as the default, not by its name.
    EXPECT_EQ(opened, QList<QByteArray>{QByteArray()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return mic.level() > 0.5; }, kMicWaitMs));

    mic.select("builtin");
    // Selecting the source that is already in use must not reopen the device, so the count stays
    // at 1.
    EXPECT_EQ(opened.size(), 1);
    // While capturing, a different choice opens the new device at once, this time by its name.
    mic.select("usb");
    EXPECT_EQ(opened.last(), QByteArray("usb"));

    mic.stop();
    // Read without a wait: stop() itself has to reset the level, or the meter would keep showing
    // the last sound.
    EXPECT_EQ(mic.level(), 0.0);
    EXPECT_FALSE(mic.isActive());
    // A stop and a new start keep the choice.
    sources.defaultName.clear();
    mic.start();
    EXPECT_EQ(mic.selectedID(), QByteArray("usb"));
    mic.stop();

    // Idle, a new choice waits for the next start.
    const qsizetype before = opened.size();
    mic.select("builtin");
    EXPECT_EQ(opened.size(), before);
}

TEST(MicCaptureTest, FirstSourceWithoutDefaultAndNothingWithoutSources)
{
    ListedSources sources;
    sources.sources = {{"a", QStringLiteral("A")}, {"b", QStringLiteral("B")}};
    // Yields no device, so start() has to cope with a null pointer and still make its selection
    // from the list.
    MicCapture::DeviceFactory none = [](const QByteArray&) { return std::unique_ptr<AudioInputDevice>(); };
    MicCapture first(sources, none);
    first.start();
    EXPECT_EQ(first.selectedID(), QByteArray("a"));

    ListedSources empty;
    MicCapture nothing(empty, none);
    nothing.start();
    EXPECT_TRUE(nothing.selectedID().isEmpty());
    EXPECT_TRUE(nothing.devices().isEmpty());

    ListedSources broken;
    // A failed listing must end like an empty one, with no devices and no crash.
    broken.unreadable = true;
    MicCapture unread(broken, none);
    unread.start();
    EXPECT_TRUE(unread.devices().isEmpty());
}

// A source that never delivers is started again by the watchdog, over and over.
TEST(MicCaptureTest, WatchdogRestartsASilentDevice)
{
    ListedSources sources;
    sources.sources = {{"dead", QStringLiteral("Dead")}};
    MicCapture mic(sources, [](const QByteArray&) -> std::unique_ptr<AudioInputDevice> {
        // With no sample data the device can start but has no sound to deliver, which is the
        // silence the watchdog reacts to.
        return std::make_unique<SampleAudioInputDevice>(AudioStreamFormat{48000, 1, SampleFormat::Float32},
                                                        QByteArray(), 480);
    });
    mic.start();
    EXPECT_EQ(mic.engineStarts(), 1);
    // Uses at least 2, not exactly 2, because the watchdog may restart the device more than once
    // between two polls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mic.engineStarts() >= 2; }, kMicWaitMs));
    EXPECT_EQ(mic.level(), 0.0);
}

TEST(MicCaptureTest, PulseCatalogListsMicrophonesWithoutMonitors)
{
    if (!hasTestSessionPulse()) {
        GTEST_SKIP() << "needs the test session's PulseAudio (scripts/test-session)";
    }
    PulseAudioSourceCatalog catalog;
    const auto sources = catalog.inputSources();
    ASSERT_TRUE(sources);
    QList<QByteArray> names;
    for (const AudioSourceCatalog::Source& source : *sources) {
        names.append(source.name);
    }
    EXPECT_TRUE(names.contains("kestro_mic"));
    // PulseAudio offers each output's playback as a source with the suffix ".monitor"; the
    // catalogue has to leave these out, as they are not microphones.
    EXPECT_FALSE(names.contains("kestro_speaker.monitor"));
    EXPECT_EQ(catalog.defaultSourceName(), QByteArray("kestro_mic"));
}

// A tone played into the test session's speaker is what its default microphone hears: the step's
// meter lights up, and goes dark once the step is hidden.
TEST(MicCheckStepTest, ToneMovesTheMeter)
{
    if (!hasTestSessionPulse()) {
        GTEST_SKIP() << "needs the test session's PulseAudio (scripts/test-session)";
    }
    // The directory is deleted with this object, so it must outlive the player that reads the tone
    // from it.
    QTemporaryDir dir;
    const QString wavPath = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(AudioSamples::writeToneWav(wavPath, AudioStreamFormat{48000, 1, SampleFormat::Float32}, 3.0,
                                           440, 0.3f));
    PulseAudioSourceCatalog catalog;
    int nexts = 0;
    OnboardingMicTestView step(
        catalog, pulseDevices(), [&] { ++nexts; }, [] {});
    step.resize(1080, 680);
    step.show();
    // Showing the step is what starts the capture; no explicit start() is needed.
    ASSERT_TRUE(step.capture().isActive());
    EXPECT_EQ(step.capture().selectedID(), QByteArray("kestro_mic"));

    QProcess player;
    // start() returns without waiting for the player to end, so the level is polled while the 3
    // second tone is playing.
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=kestro_speaker"), wavPath});
    ASSERT_TRUE(QTest::qWaitFor([&] { return step.capture().level() > 0.5; }, kMicWaitMs))
        << step.capture().level() << " starts " << step.capture().engineStarts();
    // Bar 10 is the eleventh, so it needs a level above 10 / 28, about 0.36; the level over 0.5
    // seen just before is enough.
    ASSERT_TRUE(QTest::qWaitFor([&] { return step.levelCard()->litAmount(10) == 1.0; }, kMicWaitMs));
    // The meter follows each block's level: on a busy machine one sample may catch a quieter block.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return MicLevelCard::litCount(step.levelCard()->level()) > 14; }, kMicWaitMs))
        << MicLevelCard::litCount(step.levelCard()->level()) << " lit";
    // Lets the player end by itself; destroying a QProcess that still runs kills the process.
    player.waitForFinished(kMicWaitMs);

    step.continueButton()->click();
    EXPECT_EQ(nexts, 1);
    step.hide();
    EXPECT_FALSE(step.capture().isActive());
    // Hiding must also darken the card immediately, not just stop the capture.
    EXPECT_EQ(step.levelCard()->level(), 0.0);
}

TEST(MicCheckStepTest, PickerListsTheSourcesAndSwitchesTheCapture)
{
    ListedSources sources;
    sources.sources = {{"usb", QStringLiteral("USB Microphone")}, {"builtin", QStringLiteral("Built-in")}};
    sources.defaultName = "builtin";
    QList<QByteArray> opened;
    OnboardingMicTestView step(
        sources,
        [&](const QByteArray& source) -> std::unique_ptr<AudioInputDevice> {
            opened.append(source);
            // An empty recording is enough here, since the test looks at which source is opened
            // and not at the sound.
            return std::make_unique<SampleAudioInputDevice>(
                AudioStreamFormat{48000, 1, SampleFormat::Float32}, QByteArray(), 480);
        },
        [] {}, [] {});
    step.resize(1080, 680);
    step.show();
    step.openPicker();
    MicPickerPopover* picker = step.picker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    // QRect::bottom() is the last row of pixels inside the rectangle, so + 1 reaches the lower
    // edge of the second row; the other 8 is the space beneath it.
    EXPECT_EQ(picker->height(), picker->rowRect(1).bottom() + 1 + 8);
    EXPECT_EQ(picker->rowAt(picker->rowRect(0).center()), 0);

    // Row 0 is "usb" while the capture started on the default "builtin", so the click has to cause
    // a real switch.
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rowRect(0).center());
    EXPECT_EQ(step.capture().selectedID(), QByteArray("usb"));
    EXPECT_EQ(opened.last(), QByteArray("usb"));
    // The picker goes away through the event loop after the click, so the local picker pointer
    // must not be used from here on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return step.picker() == nullptr; }, kMicWaitMs));
    EXPECT_TRUE(step.capture().isActive());
}

TEST(OnboardingChecksStepsTest, BuildsTheStepsTheWizardAsksFor)
{
    ListedSources sources;
    OnboardingChecksSteps steps(sources,
                                [](const QByteArray&) { return std::unique_ptr<AudioInputDevice>(); });
    OnboardingDictation bridge;
    int calls = 0;
    // The test takes ownership of the returned widget, which therefore must not be owned by a
    // parent as well.
    const std::unique_ptr<QWidget> mic(steps.micTest([&] { ++calls; }, [] {}));
    EXPECT_NE(qobject_cast<OnboardingMicTestView*>(mic.get()), nullptr);
    const std::unique_ptr<QWidget> key(steps.hotkeyTest([](const QSet<int>&) {}, [] {}));
    EXPECT_NE(qobject_cast<OnboardingHotkeyTestView*>(key.get()), nullptr);
    OnboardingHandsOnSteps::TrySetup setup;
    setup.kind = OnboardingHandsOnSteps::TryKind::command;
    setup.keyLabel = QStringLiteral("AltGr");
    setup.keyCode = 100;
    setup.keyUsesFlags = true;
    const std::unique_ptr<QWidget> trial(steps.tryStep(
        setup, bridge, [] {}, [&] { ++calls; }, [] {}));
    auto* view = qobject_cast<OnboardingTryView*>(trial.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->trial().kind(), OnboardingTryView::Kind::command);
    // The title is built from the label in the setup, so "AltGr" must appear in it unchanged.
    EXPECT_EQ(view->trial().statusTitle(), QStringLiteral("Удерживайте AltGr и говорите"));
    view->skipButton()->click();
    // The microphone step shares this counter but its button was never clicked, so the 1 can only
    // come from the skip button, which is wired to the second of the three callbacks.
    EXPECT_EQ(calls, 1);
}

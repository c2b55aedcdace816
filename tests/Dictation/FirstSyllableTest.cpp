#include "App/HotkeyMonitorAdapter.h"
#include "Platform/FakeX11/FakeKeyEventSource.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Services/System/GlobalHotkeyMonitor.h"

#include "AudioSamples.h"
#include "DictationRoad.h"
#include "MicrophoneListener.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

using SampleFormat = AudioStreamFormat::SampleFormat;

constexpr quint16 kF9 = 67;
constexpr quint16 kC = 46;
// How much of the tone still sounds when the key goes down.
constexpr double kToneAfterPress = 0.3;

// The seconds of loud 16 kHz audio in what the server received, counted in 10 ms windows.
double loudSeconds(const QByteArray& pcm)
{
    const std::vector<qint16> samples = AudioSamples::int16Samples(pcm);
    constexpr size_t kWindow = 160;
    int loud = 0;
    for (size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
        loud += std::any_of(samples.begin() + qsizetype(at), samples.begin() + qsizetype(at + kWindow),
                            [](qint16 sample) { return std::abs(int(sample)) > 1600; })
                    ? 1
                    : 0;
    }
    return loud / 100.0;
}

// The push-to-talk key as the desktop reports it, through the application's own key monitor, over
// the test session's microphone; the token comes when the test lets it.
struct KeyRoad
{
    KeyRoad(AudioInputDevice& microphone, quint16 keyCode, bool usesFlags) : road(microphone, &keys)
    {
        road.settings.setPushToTalkKeyCode(keyCode);
        road.settings.setPushToTalkUsesFlagsChanged(usesFlags);
        road.attach();
    }

    void press(quint16 keyCode, quint32 held = 0) { source.send(KeyEvent{keyCode, true, false, held}); }
    void release(quint16 keyCode, quint32 held = 0) { source.send(KeyEvent{keyCode, false, false, held}); }

    FakeKeyEventSource source;
    GlobalHotkeyMonitor keyMonitor{source};
    HotkeyMonitorAdapter keys{keyMonitor};
    DictationRoad road;
};

class FirstSyllableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || !microphone.hasDefaultInput())
            GTEST_SKIP() << "needs the test session's PulseAudio (scripts/test-session)";
        ASSERT_TRUE(listener.start());
    }

    void TearDown() override
    {
        listener.stop();
        if (player.state() != QProcess::NotRunning)
            player.kill();
        player.waitForFinished();
    }

    // A tone into the speaker, which the microphone hears, sounding for `seconds`.
    void playTone(const KeyRoad& keys, double seconds)
    {
        player.waitForFinished();
        const QString path = keys.road.dir.filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(AudioSamples::writeToneWav(path, AudioStreamFormat{48000, 1, SampleFormat::Float32},
                                               seconds, 440, 0.3f));
        player.start(QStringLiteral("paplay"), {QStringLiteral("--device=kestro_speaker"), path});
    }

    // Presses the key once the tone has kToneAfterPress left to sound, by the microphone's own
    // count, and releases it once the tone has ended; the token is held back until then, as a slow
    // sign-in refresh would. Returns the seconds of tone the server received.
    double dictateOverTheTone(KeyRoad& keys, quint16 keyCode)
    {
        constexpr double kTone = 0.8;
        DictationRoad& road = keys.road;
        const int sessions = int(road.peer.sessions().size());
        road.tokenGate.close();
        listener.listenForTone();
        playTone(keys, kTone);
        const qint64 pressAt = qint64((kTone - kToneAfterPress) * listener.rate());
        EXPECT_TRUE(road.waitUntil([&] { return listener.heardOfTone() >= pressAt; }));
        keys.press(keyCode);
        // The tone has ended, and the microphone has delivered its last buffer of it.
        EXPECT_TRUE(road.waitUntil(
            [&] { return listener.quietFor() > listener.rate() / 2 && road.tokenGate.waiting == 1; }));
        road.tokenGate.open();
        EXPECT_TRUE(road.waitUntil([&] { return road.peer.sessions().value(sessions).chunkCount > 0; }));
        keys.release(keyCode);
        EXPECT_TRUE(road.waitUntil([&] { return road.peer.sessions().value(sessions).ended; }));
        return loudSeconds(road.peer.sessions().value(sessions).audio);
    }

    PulseAudioInputDevice microphone;
    MicrophoneListener listener;
    QProcess player;
};

} // namespace

// The tone sounds from before the press until 0.3 s after it; the key stays down past its end.
// With a modifier, whose press counts only after it has been held alone for a while, and with an
// ordinary key alike, the server receives the tone from the press on: at most a tenth of a second
// of it is missing (the test's own hearing of the press moment included).
TEST_F(FirstSyllableTest, TheServerHearsTheToneFromThePressOn)
{
    struct Case
    {
        const char* name;
        quint16 keyCode;
        bool usesFlags;
    };
    const Case cases[] = {{"Right Ctrl", ModifierKeyMapping::kRightCtrl, true}, {"F9", kF9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyRoad keys(microphone, c.keyCode, c.usesFlags);
        ASSERT_TRUE(keys.keyMonitor.isWatching());
        const double heard = dictateOverTheTone(keys, c.keyCode);
        EXPECT_GE(heard, kToneAfterPress - 0.1)
            << "the server received " << heard << " s of the tone's last " << kToneAfterPress << " s";
    }
}

// A shortcut of the modifier (Right Ctrl+C) never dictates: what the microphone heard from the key's
// going down is thrown away and no transcription socket opens; the next press dictates as usual.
TEST_F(FirstSyllableTest, AShortcutOfTheModifierDropsWhatWasHeardAndOpensNoSocket)
{
    constexpr quint16 kKey = ModifierKeyMapping::kRightCtrl;
    KeyRoad keys(microphone, kKey, true);
    keys.press(kKey);
    EXPECT_TRUE(keys.road.speech.isHoldingCapture());
    keys.press(kC, ModifierKeyMapping::kControlFlag);
    EXPECT_FALSE(keys.road.speech.isHoldingCapture());
    keys.release(kC, ModifierKeyMapping::kControlFlag);
    keys.release(kKey);

    EXPECT_GT(dictateOverTheTone(keys, kKey), 0.0);
    EXPECT_EQ(keys.road.peer.sessions().size(), 1) << "the shortcut opened a transcription socket";
    EXPECT_EQ(keys.road.overlay.calls.count(QStringLiteral("start:key")), 1);
    EXPECT_FALSE(keys.road.speech.isHoldingCapture());
}

/*
 * Checks the decisions the recording service takes without a server: when quiet audio counts as
 * silence, when a start is refused, and how a capture failure is reported. The silence rule is a
 * static function tested from a table. The other tests run a service over a sample device whose
 * missing input or start error is set by hand, and read the result straight after the call, with
 * no event loop.
 */
#include "Services/Recording/SpeechRecordingService.h"

#include "AudioSamples.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"

#include <gtest/gtest.h>

namespace {

using SampleFormat = AudioStreamFormat::SampleFormat;

SampleAudioInputDevice toneDevice()
{
    // Buffers of 480 frames at 48000 Hz last 10 ms each, so half a second of tone makes 50 of
    // them.
    const AudioStreamFormat format{48000, 1, SampleFormat::Float32};
    return SampleAudioInputDevice(format, AudioSamples::sineFloat(format, 0.5, 440, 0.2f), 480);
}

} // namespace

TEST(SpeechRecordingServiceTest, SilenceHintNeedsEnoughQuietAudioAndNoText)
{
    struct Case
    {
        qint64 samples;
        qint64 peak;
        const char* transcript;
        bool silent;
    };
    // The rows sit on both sides of each limit: 12000 samples with a peak of 15 are silent, while
    // 11999 samples or a peak of 16 are not. A transcript of whitespace alone counts as no text.
    const std::vector<Case> cases = {
        {12000, 15, "", true},      {12000, 0, " \n\t", true}, {48000, 15, "", true},
        {11999, 15, "", false},     {12000, 16, "", false},    {12000, 15, "привет", false},
        {12000, 15, " ok ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpeechRecordingService::isSilent(c.samples, c.peak, QString::fromUtf8(c.transcript)),
                  c.silent)
            << c.samples << "/" << c.peak << "/" << c.transcript;
    }
}

TEST(SpeechRecordingServiceTest, RefusesToStartWithoutTokenOrMicrophone)
{
    SampleAudioInputDevice device = toneDevice();
    SpeechRecordingService service(device, QStringLiteral("ws://127.0.0.1:9"));

    // The microphone is still present here, so the refusal can come only from the empty token; the
    // second start has a token and lacks the input instead.
    service.startRecording(QString(), QStringLiteral("auto"));
    EXPECT_EQ(service.errorMessage(), SpeechRecordingService::kNoTokenMessage);
    EXPECT_FALSE(service.isRecording());

    device.setHasDefaultInput(false);
    service.startRecording(QStringLiteral("token"), QStringLiteral("auto"));
    EXPECT_EQ(service.errorMessage(),
              QStringLiteral("Нет доступа к микрофону. Разрешите в Настройках → Конфиденциальность."));
    EXPECT_FALSE(service.isRecording());
    // Counts over both refusals: each one happens before the device is opened.
    EXPECT_EQ(device.openCount(), 0);
    EXPECT_EQ(service.stopRecording(), QString());
}

TEST(SpeechRecordingServiceTest, CaptureFailureReportsTheMicrophoneErrorAndOpensNoSocket)
{
    SampleAudioInputDevice device = toneDevice();
    SpeechRecordingService service(device, QStringLiteral("ws://127.0.0.1:9"));
    QList<bool> recording;
    QObject::connect(&service, &SpeechRecordingService::isRecordingChanged,
                     [&](bool value) { recording << value; });
    device.setStartError(QStringLiteral("Device busy"));

    service.startRecording(QStringLiteral("token"), QStringLiteral("auto"));

    EXPECT_EQ(service.errorMessage(), QStringLiteral("Ошибка микрофона: Device busy"));
    EXPECT_FALSE(service.isRecording());
    // The flag goes up before the capture fails and comes down again within the same call, so
    // listeners see both changes.
    EXPECT_EQ(recording, (QList<bool>{true, false}));
    EXPECT_EQ(service.transcript(), QString());
}

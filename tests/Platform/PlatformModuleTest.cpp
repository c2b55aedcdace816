#include "Packages/Swresample/Swresample.h"
#include "Packages/WebRTCAEC/ks_aec.h"
#include "Platform/Modules/OnDemand.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// libswresample comes with the module kestro-swresample at the first converter, which then
// converts. First in the file: the FFmpeg module below brings the library too.
TEST(PlatformModule, TheResamplerComesWithItsModule)
{
    EXPECT_FALSE(mapped("libswresample"));
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* context = nullptr;
    ASSERT_GE(
        Swresample::allocSetOpts2(&context, &mono, AV_SAMPLE_FMT_FLT, 16000, &mono, AV_SAMPLE_FMT_FLT, 48000),
        0);
    ASSERT_GE(Swresample::init(context), 0);
    EXPECT_TRUE(mapped("libswresample"));
    const std::vector<float> input(4800, 0.5f);
    std::vector<float> output(4800);
    auto* out = reinterpret_cast<uint8_t*>(output.data());
    const auto* in = reinterpret_cast<const uint8_t*>(input.data());
    EXPECT_GT(Swresample::convert(context, &out, int(output.size()), &in, int(input.size())), 0);
    Swresample::release(&context);
    EXPECT_EQ(context, nullptr);
    Swresample::release(&context);
}

// FFmpeg's libraries are not in the process until the first call of an implementation of the
// module; then the real one writes the file.
TEST(PlatformModule, TheFFmpegImplementationsComeWithTheirModuleAtTheFirstCall)
{
    PlatformModule ffmpeg(QStringLiteral("kestro-ffmpeg"));
    OnDemandAudioFileFactory files(ffmpeg);
    OnDemandMediaComposer composer(ffmpeg);
    EXPECT_FALSE(mapped("libavformat"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    auto writer = files.create(path, AudioFileFactory::Format::Wav, 16000, 0);
    ASSERT_TRUE(writer) << writer.error().toStdString();
    const std::vector<float> samples(1600, 0.25f);
    ASSERT_TRUE((*writer)->write(samples.data(), qsizetype(samples.size())));
    ASSERT_TRUE((*writer)->close());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(4) == "RIFF");
    EXPECT_EQ(written.size(), 44 + 1600 * 2);
    EXPECT_TRUE(mapped("libavformat"));

    // The composer comes from the same module and fails as itself on a plan without parts.
    MediaComposer::Plan plan;
    plan.outputPath = dir.filePath(QStringLiteral("joined.m4a"));
    const auto composed = composer.compose(plan, {}, CancelToken());
    ASSERT_FALSE(composed);
    EXPECT_FALSE(composed.error().detail.contains(QStringLiteral("kestro-ffmpeg")));
}

TEST(PlatformModule, TheTextRecognizerComesWithItsModule)
{
    PlatformModule ocr(QStringLiteral("kestro-ocr"));
    OnDemandTextRecognizer recognizer(ocr);
    EXPECT_FALSE(mapped("libtesseract"));
    QImage blank(200, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const auto lines = recognizer.recognize(blank);
    ASSERT_TRUE(lines) << lines.error().toStdString();
    EXPECT_TRUE(lines->isEmpty());
    EXPECT_TRUE(mapped("libtesseract"));
}

// Qt Multimedia comes with the module kestro-screen-video at the first video asked for; its player
// keeps the media policy it was made with.
TEST(PlatformModule, TheScreenVideoPlayerComesWithItsModule)
{
    PlatformModule screenVideo(QStringLiteral("kestro-screen-video"));
    QTemporaryDir cache;
    OnDemandScreenVideoPlayerFactory videos(screenVideo, MediaSourcePolicy(cache.path()));
    EXPECT_FALSE(mapped("libQt6Multimedia"));
    const auto refused = videos.create(QUrl::fromLocalFile(QStringLiteral("/tmp/elsewhere/screen-0.mp4")));
    EXPECT_TRUE(mapped("libQt6Multimedia"));
    EXPECT_TRUE(refused->hasItem());
    EXPECT_EQ(refused->status(), ScreenVideoPlayer::Status::Failed);
}

// The sound server's parts load their module at their first call that needs the server; stopping,
// a rate or an end callback set before then load nothing, and are handed on once it is loaded.
TEST(PlatformModule, TheSoundServerComesWithItsModuleAtTheFirstCallThatNeedsIt)
{
    PlatformModule pulse(QStringLiteral("kestro-pulse"));
    OnDemandAudioInputDevice microphone(pulse, "@DEFAULT_SOURCE@", "Dictation");
    OnDemandSpeechOutput output(pulse, "Kes");
    OnDemandAudioSourceCatalog sources(pulse);
    microphone.setEndCallback([] {});
    microphone.stop();
    output.setSampleRate(16000);
    output.stop();
    EXPECT_FALSE(mapped("kestro-pulse.so"));

    // Without a sound server the list fails as the server's client says, not for want of the module.
    const auto listed = sources.inputSources();
    EXPECT_TRUE(mapped("kestro-pulse.so"));
    if (!listed) {
        EXPECT_FALSE(listed.error().contains(QStringLiteral("kestro-pulse"))) << listed.error().toStdString();
    }
}

// A screen cast session that has no PipeWire remote to hand out, as one the desktop did not start.
class SessionWithoutRemote : public ScreenCastSession
{
public:
    int duplicateRemote() const override { return -1; }
    QMetaObject::Connection onEnded(std::function<void(const QString&)>) override { return {}; }
    void close() override { ++closed; }

    int closed = 0;
};

// The screen cast's picture stream comes with the module kestro-pipewire at the stream's first
// start; a stop before it loads nothing. (Earlier suites' media libraries may have brought
// libpipewire into this process: that the application's start does not is the installed tree's
// test.)
TEST(PlatformModule, TheScreenCastStreamComesWithItsModuleAtItsFirstStart)
{
    PlatformModule pipeWire(QStringLiteral("kestro-pipewire"));
    SessionWithoutRemote session;
    OnDemandScreenCaptureStream stream(pipeWire, session, timerScheduler());
    stream.stop();
    EXPECT_FALSE(mapped("kestro-pipewire.so"));

    // The module's stream answers a session without a remote as the desktop's refusal.
    const auto started = stream.start(
        ScreenCaptureTarget{}, 10, [](const ScreenFrame&) {}, [](const QString&) {});
    EXPECT_TRUE(mapped("kestro-pipewire.so"));
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(),
              QStringLiteral("Запись экрана недоступна: рабочий стол не открыл доступ к экрану"));
    stream.stop();
    EXPECT_EQ(session.closed, 0) << "a stream that never started closes no session";
}

// The X server's windows, screens and captures come with the module kestro-x11capture at the first
// question. Without an X display the capture fails as the X server's capture says, not for want of
// the module.
TEST(PlatformModule, TheX11CaptureComesWithItsModuleAtTheFirstQuestion)
{
    PlatformModule x11Capture(QStringLiteral("kestro-x11capture"));
    OnDemandScreenCaptureSource screens(x11Capture);
    EXPECT_FALSE(mapped("kestro-x11capture.so"));

    const std::unique_ptr<ScreenCaptureStream> stream = screens.createStream();
    EXPECT_TRUE(mapped("kestro-x11capture.so"));
    ScreenCaptureTarget corner;
    corner.geometry = QRect(0, 0, 16, 16);
    const auto started = stream->start(
        corner, 1, [](const ScreenFrame&) {}, [](const QString&) {});
    if (!started) {
        EXPECT_FALSE(started.error().contains(QStringLiteral("kestro-x11capture")))
            << started.error().toStdString();
    }
    stream->stop();
}

// The echo canceller's library comes with the module kestro-aec at the first canceller made.
// Release 0.3 of the library is libwebrtc_audio_processing, 1.x libwebrtc-audio-processing-1.
bool echoCancellerLibraryMapped()
{
    return mapped("libwebrtc_audio_processing") || mapped("libwebrtc-audio-processing");
}

TEST(PlatformModule, TheEchoCancellerComesWithItsModule)
{
    EXPECT_FALSE(echoCancellerLibraryMapped());
    ks_aec* aec = ks_aec_create(16000);
    ASSERT_NE(aec, nullptr);
    EXPECT_TRUE(echoCancellerLibraryMapped());
    EXPECT_EQ(ks_aec_frame_size(aec), 160);
    ks_aec_destroy(aec);
}

// Without the module every call fails as its interface says, naming the module in the interface's
// language, and the parts player measures nothing, so no player is ever asked for, and says why.
TEST(PlatformModule, WithoutTheModuleEveryCallFailsNamingIt)
{
    QTemporaryDir empty;
    PlatformModule missing(QStringLiteral("kestro-no-such-module"), empty.path());
    const QString reason = QStringLiteral("модуль %1/kestro-no-such-module.so недоступен").arg(empty.path());
    OnDemandAudioFileFactory files(missing);
    OnDemandVideoEncoderFactory encoders(missing);
    OnDemandMediaComposer composer(missing);
    OnDemandAudioPartsPlayerFactory players(missing, MediaSourcePolicy(QStringLiteral("/tmp")));
    OnDemandTextRecognizer recognizer(missing);
    OnDemandAudioInputDevice microphone(missing, "@DEFAULT_SOURCE@", "Dictation");
    OnDemandAudioSourceCatalog sources(missing);
    OnDemandSpeechOutput output(missing, "Kes");
    OnDemandMicrophoneProbe probe(missing);
    SessionWithoutRemote session;
    OnDemandScreenCaptureStream screen(missing, session, timerScheduler());
    OnDemandScreenCaptureSource screens(missing);

    const auto file = files.create(QStringLiteral("/tmp/never.wav"), AudioFileFactory::Format::Wav, 16000, 0);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error(), reason);
    const auto encoder = encoders.create(QStringLiteral("/tmp/never.mp4"), 64, 64);
    ASSERT_FALSE(encoder);
    EXPECT_EQ(encoder.error(), reason);
    const auto composed = composer.compose(MediaComposer::Plan(), {}, CancelToken());
    ASSERT_FALSE(composed);
    EXPECT_EQ(composed.error().failure, MediaComposer::Failure::unavailable);
    EXPECT_EQ(composed.error().detail, reason);
    EXPECT_FALSE(players.measure(QUrl::fromLocalFile(QStringLiteral("/tmp/part.m4a"))).has_value());
    EXPECT_EQ(players.unavailable(), reason);
    const auto recognized = recognizer.recognize(QImage(8, 8, QImage::Format_RGB32));
    ASSERT_FALSE(recognized);
    EXPECT_EQ(recognized.error(), reason);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/never.wav")));

    // No sound server without its module: no input to open or start, no microphones, no sound.
    EXPECT_FALSE(microphone.hasDefaultInput());
    const auto opened = microphone.open(480);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), reason);
    const auto started = microphone.start([](const AudioInputBuffer&) {});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), reason);
    microphone.stop();
    const auto listed = sources.inputSources();
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error(), reason);
    EXPECT_TRUE(sources.defaultSourceName().isEmpty());
    bool heard = false;
    output.play(QByteArray(480, '\0'), [&heard] { heard = true; });
    output.stop();
    EXPECT_FALSE(heard);
    EXPECT_FALSE(probe.probe().present);
    EXPECT_FALSE(probe.probe().usable());

    // No screen recording through the desktop portal without its module.
    const auto recording = screen.start(
        ScreenCaptureTarget{}, 10, [](const ScreenFrame&) {}, [](const QString&) {});
    ASSERT_FALSE(recording);
    EXPECT_EQ(recording.error(), QStringLiteral("Запись экрана недоступна: ") + reason);
    screen.stop();
    // Nor of the X server's windows and screens.
    EXPECT_TRUE(screens.targets().isEmpty());
    const auto captured = screens.createStream()->start(
        ScreenCaptureTarget{}, 10, [](const ScreenFrame&) {}, [](const QString&) {});
    ASSERT_FALSE(captured);
    EXPECT_EQ(captured.error(), QStringLiteral("Запись экрана недоступна: ") + reason);
}

// Without its module a screen video is one that has failed (the meeting's clock then shows none),
// and the log says which module could not be loaded and why.
TEST(PlatformModule, WithoutItsModuleAScreenVideoHasFailedAndTheLogSaysWhy)
{
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });
    PlatformModule missing(QStringLiteral("kestro-no-screen-video"));
    OnDemandScreenVideoPlayerFactory videos(missing, MediaSourcePolicy(QStringLiteral("/tmp")));
    const auto video = videos.create(QUrl::fromLocalFile(QStringLiteral("/tmp/screen-0.mp4")));
    qInstallMessageHandler(previous);

    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->hasItem());
    EXPECT_EQ(video->status(), ScreenVideoPlayer::Status::Failed);
    EXPECT_FALSE(video->duration().has_value());
    bool sought = false;
    video->seek(1, 0.1, [&sought] { sought = true; });
    EXPECT_TRUE(sought);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages.first().startsWith(QStringLiteral("the module kestro-no-screen-video cannot be loaded: ")))
        << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("kestro-no-screen-video.so")))
        << messages.first().toStdString();
}

// Where the echo canceller's or the resampler's module cannot be loaded no handle is made; the
// calls given none then fail instead of reaching for the missing module.
TEST(PlatformModule, CallsWithoutAHandleFail)
{
    std::vector<int16_t> frame(160);
    EXPECT_EQ(ks_aec_frame_size(nullptr), 0);
    EXPECT_NE(ks_aec_process(nullptr, frame.data(), frame.data(), frame.data()), 0);
    ks_aec_destroy(nullptr);

    std::vector<float> samples(480);
    auto* out = reinterpret_cast<uint8_t*>(samples.data());
    const auto* in = reinterpret_cast<const uint8_t*>(samples.data());
    EXPECT_LT(Swresample::init(nullptr), 0);
    EXPECT_LT(Swresample::convert(nullptr, &out, 480, &in, 480), 0);
}

} // namespace

#pragma once

#include "Platform/Modules/ModuleEntries.h"
#include "Platform/PlatformModule.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// The implementations of a module behind their interfaces: each is made from the module's table
// the first time it is called (the module is loaded then), from any thread, and every call goes on
// to it. Without the module a call fails as its interface says a failure looks, naming the module.
template <typename Interface>
class OnDemandImplementation
{
public:
    using Make = std::function<std::unique_ptr<Interface>()>;

    explicit OnDemandImplementation(Make make) : m_make(std::move(make)) {}

    Interface* get() const
    {
        std::call_once(m_made, [this] {
            m_real = m_make();
            m_done.store(true, std::memory_order_release);
        });
        return m_real.get();
    }

    // The implementation if it has been made already; never makes it.
    Interface* made() const { return m_done.load(std::memory_order_acquire) ? m_real.get() : nullptr; }

private:
    Make m_make;
    mutable std::once_flag m_made;
    mutable std::unique_ptr<Interface> m_real;
    mutable std::atomic<bool> m_done = false;
};

class OnDemandAudioFileFactory final : public AudioFileFactory
{
public:
    explicit OnDemandAudioFileFactory(PlatformModule& ffmpeg);
    Result<std::unique_ptr<AudioFileWriter>, QString> create(const QString& path, Format format,
                                                             int sampleRate, int bitRate) override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<AudioFileFactory> m_real;
};

class OnDemandVideoEncoderFactory final : public VideoEncoderFactory
{
public:
    explicit OnDemandVideoEncoderFactory(PlatformModule& ffmpeg);
    Result<std::unique_ptr<VideoEncoder>, QString> create(const QString& path, int width,
                                                          int height) override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<VideoEncoderFactory> m_real;
};

class OnDemandMediaComposer final : public MediaComposer
{
public:
    explicit OnDemandMediaComposer(PlatformModule& ffmpeg);
    Result<Method, Error> compose(const Plan& plan, const Progress& progress,
                                  const CancelToken& cancel) const override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<MediaComposer> m_real;
};

class OnDemandAudioPartsPlayerFactory final : public AudioPartsPlayerFactory
{
public:
    OnDemandAudioPartsPlayerFactory(PlatformModule& ffmpeg, MediaSourcePolicy policy);
    // Nothing without the module: no part can be measured, so no player is ever asked for, and
    // unavailable() names the module.
    std::optional<QString> unavailable() const override;
    std::optional<double> measure(const QUrl& part) const override;
    std::unique_ptr<AudioPartsPlayer> create(const QList<QUrl>& parts, const QList<double>& lengths) override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<AudioPartsPlayerFactory> m_real;
};

class OnDemandTextRecognizer final : public TextRecognizer
{
public:
    explicit OnDemandTextRecognizer(PlatformModule& ocr);
    Result<QList<RecognizedLine>, QString> recognize(const QImage& image) override;
    // Releases the recognizer if it has been made; the module stays loaded.
    void release() override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<TextRecognizer> m_real;
};

// Without the module every video it is asked for is a player that has failed, which the meeting's
// clock shows as no video.
class OnDemandScreenVideoPlayerFactory final : public ScreenVideoPlayerFactory
{
public:
    OnDemandScreenVideoPlayerFactory(PlatformModule& screenVideo, MediaSourcePolicy policy);
    std::unique_ptr<ScreenVideoPlayer> create(const QUrl& url) override;

private:
    OnDemandImplementation<ScreenVideoPlayerFactory> m_real;
};

// The sound server's parts over the module kestro-pulse. Each is made at its first call that needs
// the server; a call that needs none before then (stopping, setting a rate or a callback) is kept
// for it or does nothing. Without the module there is no input, no microphone and no sound: opening
// and listing fail naming the module, chunks to play are dropped.
class OnDemandAudioInputDevice final : public AudioInputDevice
{
public:
    OnDemandAudioInputDevice(PlatformModule& pulse, QByteArray sourceName, QByteArray streamName);
    bool hasDefaultInput() override;
    Result<AudioStreamFormat, QString> open(int framesPerBuffer) override;
    Result<void, QString> start(BufferCallback onBuffer) override;
    void stop() override;
    void setEndCallback(EndCallback onEnded) override;

private:
    PlatformModule& m_module;
    EndCallback m_onEnded;
    OnDemandImplementation<AudioInputDevice> m_real;
};

class OnDemandAudioSourceCatalog final : public AudioSourceCatalog
{
public:
    explicit OnDemandAudioSourceCatalog(PlatformModule& pulse);
    Result<QList<Source>, QString> inputSources() override;
    QByteArray defaultSourceName() override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<AudioSourceCatalog> m_real;
};

class OnDemandSpeechOutput final : public SpeechOutput
{
public:
    OnDemandSpeechOutput(PlatformModule& pulse, QByteArray streamName);
    void setSampleRate(double sampleRate) override;
    void play(QByteArray chunk, PlayedCallback onPlayed) override;
    void stop() override;

private:
    // The rate set before the output was made, handed to it when it is.
    std::atomic<double> m_sampleRate = 0;
    OnDemandImplementation<SpeechOutput> m_real;
};

class OnDemandMicrophoneProbe final : public MicrophoneProbe
{
public:
    explicit OnDemandMicrophoneProbe(PlatformModule& pulse);
    Status probe() override;

private:
    OnDemandImplementation<MicrophoneProbe> m_real;
};

// The picture stream of a screen cast session over the module kestro-pipewire, made at its first
// start(). Without the module the start fails naming it.
class OnDemandScreenCaptureStream final : public ScreenCaptureStream
{
public:
    OnDemandScreenCaptureStream(PlatformModule& pipeWire, ScreenCastSession& session, Scheduler scheduler);
    Result<void, QString> start(const ScreenCaptureTarget& target, int maxFramesPerSecond,
                                FrameCallback onFrame, EndCallback onEnded) override;
    void stop() override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<ScreenCaptureStream> m_real;
};

// The windows and screens to capture, and their captures, over the module kestro-x11capture, made
// at the first question. Without the module there is nothing to capture: no windows or screens,
// and a capture whose start fails naming the module.
class OnDemandScreenCaptureSource final : public ScreenCaptureSource
{
public:
    explicit OnDemandScreenCaptureSource(PlatformModule& x11Capture);
    QList<ScreenCaptureTarget> targets() override;
    std::unique_ptr<ScreenCaptureStream> createStream() override;

private:
    PlatformModule& m_module;
    OnDemandImplementation<ScreenCaptureSource> m_real;
};
